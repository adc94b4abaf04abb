// The application's busy state and shared message dialogs as the book classes use them. With
// no application (a program or test without a display) nothing is shown.
#ifndef LOCATIONS_BOOKS_JMBOOKDIALOGS_H
#define LOCATIONS_BOOKS_JMBOOKDIALOGS_H
#pragma GCC visibility push(default)

enum JmDialogKind { JM_ERROR_DIALOG, JM_WARNING_DIALOG };
// JM_POST_WAIT posts blocking and returns only once the user answered (the event loop runs
// meanwhile).
enum JmPostStyle { JM_POST_MODAL, JM_POST_BLOCKED, JM_POST_PLAIN, JM_POST_WAIT };

// Posts text on the shared dialog of that kind, without callbacks or help.
void jmPostMessage(JmDialogKind kind, JmPostStyle style, const char* text);
// The same with the text of a message resource (its name when it is absent) of the class.
void jmPostResource(JmDialogKind kind, JmPostStyle style, const char* resource,
                    const char* className);

void jmBusy();
void jmNotBusy();

#pragma GCC visibility pop
#endif
