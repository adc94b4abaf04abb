// Call data of a view's message callback: one message for the main window's help strip.
#ifndef VORDIX_MSG_INFO_H
#define VORDIX_MSG_INFO_H

#include "jmds/JmStr.h"

// The help strip's icon for a message; MsgNoIcon shows none.
enum MessageType { MsgNote = 0, MsgWarning = 1, MsgError = 2, MsgNoIcon = 3 };

class MsgInfo {
public:
    MsgInfo(unsigned char clear, JmStr text, unsigned char transient, MessageType type);

    unsigned char clear; // 1: take the message down; 0: show text
    JmStr text; // the message, or the name of a resource holding it
    unsigned char transient; // 1: instant help; 0: the lasting status message
    MessageType type;
};

#endif
