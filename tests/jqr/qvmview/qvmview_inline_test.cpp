// Inline objects of a view: a custom object made by the application's factory for an element
// whose style names one, resized as the view lays out again and destroyed with the view; and
// script objects bound to elements, launched, refreshed and closed.
#include "qvmview_fixture.h"

#include <Xm/DrawingA.h>

#include "engine/base/hsh.h"
#include "engine/book/et.h"

namespace {

// The factory's own records of what it made and what became of it.
struct Factory {
    struct Made {
        std::string type;
        int width = 0;
        Widget widget = nullptr;
        int resizes = 0;
        bool destroyed = false;
    };
    std::vector<Made> made;
    int refuse = 0;

    static int create(QvmViewId, void* self, const char* type, QvmGui* parent, int width,
                      QvmGui* object, void** clientData)
    {
        auto* factory = static_cast<Factory*>(self);
        if (factory->refuse)
            return 1;
        Widget w = XtVaCreateManagedWidget("dial", xmDrawingAreaWidgetClass, parent->window,
                                           XmNwidth, 120, XmNheight, 40, XmNbackground,
                                           BlackPixelOfScreen(XtScreen(parent->window)), nullptr);
        object->window = w;
        factory->made.push_back({type ? type : "", width, w, 0, false});
        *clientData = (void*)(intptr_t)factory->made.size();
        return 0;
    }
    static void resize(QvmViewId, void* self, int, int, QvmGui* object, void* clientData)
    {
        Made& record = static_cast<Factory*>(self)->made[(intptr_t)clientData - 1];
        EXPECT_EQ(object->window, record.widget);
        record.resizes++;
    }
    static void destroy(QvmViewId, void* self, QvmGui* object, void* clientData)
    {
        Made& record = static_cast<Factory*>(self)->made[(intptr_t)clientData - 1];
        EXPECT_EQ(object->window, record.widget);
        EXPECT_FALSE(record.destroyed) << "destroyed once";
        record.destroyed = true;
        XtDestroyWidget(object->window);
    }
};

TEST_F(QvmViewTest, ACustomObjectIsMadeResizedAndDestroyedWithItsView)
{
    std::string database =
        guideWithSheet("dials", "DATE", "<inline>custom kind=dial</><break-before>line</>");
    QvmBookId book = openGuide(database);
    ASSERT_NE(book, nullptr);
    Factory factory;
    ASSERT_EQ(QVMaddCustomInlineScript(context, Factory::create, Factory::resize, Factory::destroy,
                                       &factory),
              0);
    QvmViewId view = viewInForm(book, "dials", 520, 420);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(pumpPg(pg, [&] { return !factory.made.empty(); }));
    ASSERT_EQ(factory.made.size(), 1u) << "one object for the one element";
    EXPECT_EQ(factory.made[0].type, "kind=dial");
    EXPECT_GT(factory.made[0].width, 0);
    Widget dial = factory.made[0].widget;
    EXPECT_TRUE(pumpPg(pg, [&] { return viewable(dial); }));
    screenshot("custom-inline-object", "qvmview");

    // Laid out again (a larger zoom), the cached object is asked to fit, not made anew.
    QVMzoomView(view, 1.25);
    QVMrebuildView(view);
    ASSERT_TRUE(pumpPg(pg, [&] { return factory.made[0].resizes > 0; }));
    EXPECT_EQ(factory.made.size(), 1u);
    EXPECT_FALSE(factory.made[0].destroyed);

    // The view goes, and the object with it, while the host's form stays.
    QVMdestroyView(view);
    EXPECT_TRUE(factory.made[0].destroyed);
    EXPECT_FALSE(form->core.being_destroyed);
    QVMdestroyBook(book);
}

TEST_F(QvmViewTest, ARefusedCustomObjectLeavesTheElementWithout)
{
    std::string database =
        guideWithSheet("dials", "DATE", "<inline>custom kind=dial</><break-before>line</>");
    QvmBookId book = openGuide(database);
    ASSERT_NE(book, nullptr);
    Factory factory;
    factory.refuse = 1;
    QVMaddCustomInlineScript(context, Factory::create, Factory::resize, Factory::destroy, &factory);
    QvmViewId view = viewInForm(book, "dials", 400, 300);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(factory.made.empty());
    QVMdestroyView(view);
    QVMdestroyBook(book);
}

// A script the test registers, recording its calls.
struct Script {
    int constructs = 0, refreshes = 0, destroys = 0;
    unsigned long element = 0;
    std::string arguments;
    QvmViewId launchAgain = nullptr;
    bool giveNothing = false;
    bool closeView = false;

    static void* construct(QvmViewId view, void* self, QvmExrefId, unsigned long element,
                           const char* arguments)
    {
        auto* script = static_cast<Script*>(self);
        if (script->closeView)
            QVMdestroyView(view);
        script->constructs++;
        script->element = element;
        script->arguments = arguments ? arguments : "";
        // A launch while the object is still being made does nothing.
        if (script->launchAgain)
            QVMlaunchScript(script->launchAgain, element);
        return script->giveNothing ? nullptr : self;
    }
    static void refresh(QvmViewId, void* self, QvmExrefId, unsigned long)
    {
        static_cast<Script*>(self)->refreshes++;
    }
    static void destroy(QvmViewId, void* self, QvmExrefId, unsigned long)
    {
        static_cast<Script*>(self)->destroys++;
    }
};

TEST_F(QvmViewTest, ScriptObjectsAreBoundRefreshedAndClosed)
{
    std::string database = guideWithSheet("scripted", "DATE", "<script>test-dial size=3</>");
    QvmBookId book = openGuide(database);
    ASSERT_NE(book, nullptr);
    Script script;
    ASSERT_EQ(QVMaddScript(context, "test-dial", Script::construct, Script::refresh,
                           Script::destroy, &script),
              0);
    Widget form = hostForm(400, 300);
    QvmViewId view = QVMnewViewFromX(book, form, "scripted", 1, nullptr, nullptr, 0);
    ASSERT_NE(view, nullptr);
    unsigned long date = firstOfType(book, "date");
    ASSERT_NE(date, 0ul);

    // No script on the root: 9. The date's script: made once, then refreshed.
    EXPECT_EQ(QVMlaunchScript(view, 1), 9);
    script.launchAgain = view;
    EXPECT_EQ(QVMlaunchScript(view, date), 0);
    script.launchAgain = nullptr;
    EXPECT_EQ(script.constructs, 1);
    EXPECT_EQ(script.element, date);
    EXPECT_EQ(script.arguments, "size=3");
    EXPECT_EQ(QVMlaunchScript(view, date), 0);
    EXPECT_EQ(script.constructs, 1);
    EXPECT_EQ(script.refreshes, 1);

    // Removing the record alone calls no script function; the next launch makes a new one.
    auto* exref = static_cast<QvmExrefId>(HASHfind(view->exrefs, (long)date));
    ASSERT_NE(exref, nullptr);
    EXPECT_EQ(QVMremoveExref(view, exref), 0);
    EXPECT_EQ(script.destroys, 0);
    EXPECT_EQ(QVMlaunchScript(view, date), 0);
    EXPECT_EQ(script.constructs, 2);

    // A construct that gives nothing leaves the element unbound.
    EXPECT_EQ(QVMcloseAllExrefs(view), 0);
    EXPECT_EQ(script.destroys, 1);
    script.giveNothing = true;
    EXPECT_EQ(QVMlaunchScript(view, date), 0);
    EXPECT_EQ(HASHfind(view->exrefs, (long)date), nullptr);
    script.giveNothing = false;

    // The view's destruction closes what is bound.
    EXPECT_EQ(QVMlaunchScript(view, date), 0);
    QVMdestroyView(view);
    EXPECT_EQ(script.destroys, 2);

    // A construct function that closes its view leaves nothing behind it.
    view = QVMnewViewFromX(book, form, "scripted", 1, nullptr, nullptr, 0);
    ASSERT_NE(view, nullptr);
    script.closeView = true;
    EXPECT_EQ(QVMlaunchScript(view, date), 0);
    EXPECT_EQ(QVMgetView(context, database.c_str(), "guide", "scripted", 1), nullptr);
    QVMdestroyBook(book);
}

TEST_F(QvmViewTest, ViewCallbackKindsAndSlots)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    Widget form = hostForm(300, 200);
    QvmViewId view = QVMnewViewFromX(book, form, "fulltext", 1, nullptr, nullptr, 0);
    ASSERT_NE(view, nullptr);
    auto noop = [](QvmViewId, void*, void*, void*, void*) { return 0; };
    QvmViewCallback callback = nullptr;
    void* data = nullptr;
    struct Case {
        int kind;
        QvmViewCallback fn;
        int result;
    } cases[] = {{0, nullptr, 0}, {4, noop, -1}, {-1, noop, -1}, {1, noop, 0}, {3, noop, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(QVMaddViewCallback(view, c.kind, c.fn, &data), c.result) << c.kind;
    EXPECT_EQ(QVMinqViewCallback(view, 0, &callback, &data), 0);
    EXPECT_EQ(callback, nullptr) << "a null function registers nothing";
    EXPECT_EQ(QVMinqViewCallback(view, 1, &callback, nullptr), 0);
    EXPECT_EQ(callback, static_cast<QvmViewCallback>(noop));
    EXPECT_EQ(QVMinqViewCallback(nullptr, 1, &callback, nullptr), -1);
    QVMdestroyView(view);
    QVMdestroyBook(book);
}

} // namespace
