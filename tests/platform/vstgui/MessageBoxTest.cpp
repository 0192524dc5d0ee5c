// The program's message boxes over an editor frame: where a message goes
// (the screen while a frame has a window, the standard error stream
// otherwise, a test's own sink before both), the layout of each kind of box,
// and on a real X11 display the answers given by keys and clicks, made by
// xdotool while the box runs its own loop, which never reach the editor
// beneath the box. Skips without a display.
#include <gtest/gtest.h>

#include <cairo.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "MessageBoxWindow.h"
#include "RunCommand.h"
#include "VstguiTestSupport.h"
#include "hostlibs/HostRunLoop.h"
#include "platform/MessageSink.h"

// After GoogleTest: Xlib defines macros (None, Bool) that its headers use as names.
#include <X11/Xlib.h>

using kg::platform::MessageAnswer;
using kg::platform::MessageButtons;
using kg::platform::MessageIcon;

namespace {

TEST(MessageBoxLayout, EachKindHasItsButtonsAndTheTextWrapsWithinTheBox)
{
    struct Case {
        MessageButtons buttons;
        std::vector<std::string> labels;
        std::vector<MessageAnswer> answers;
    };
    const Case cases[] = {
        {MessageButtons::YesNo, {"Yes", "No"}, {MessageAnswer::Yes, MessageAnswer::No}},
        {MessageButtons::OkCancel, {"OK", "Cancel"}, {MessageAnswer::Ok, MessageAnswer::Cancel}},
        {MessageButtons::Ok, {"OK"}, {MessageAnswer::Ok}},
    };
    const std::string text = "Some of the source file is missing. Speaker simulation is bypassed!\n"
                             "Try to reinstall kolGren Free Plug-In.";
    for (const Case& c : cases) {
        const MessageBoxLayout layout =
            LayoutMessageBox(MessageBoxContent{"kolGren Free", text, MessageIcon::Error, c.buttons}, 940);
        EXPECT_EQ(layout.labels, c.labels);
        EXPECT_EQ(layout.answers, c.answers);
        ASSERT_EQ(layout.buttons.size(), c.labels.size());
        // Buttons inside the box, on one row, below the text.
        for (const CRect& b : layout.buttons) {
            EXPECT_GE(b.left, 0);
            EXPECT_LE(b.right, layout.width);
            EXPECT_LE(b.bottom, layout.height);
            EXPECT_GE(b.top, layout.textArea.bottom);
        }
        // The line break is kept.
        ASSERT_EQ(layout.lines.size(), 2u);
        EXPECT_EQ(layout.lines.back(), "Try to reinstall kolGren Free Plug-In.");
        EXPECT_LE(layout.textArea.right, layout.width);
    }
    // A narrow owner: the box shrinks to it, the text wraps more.
    const MessageBoxLayout narrow =
        LayoutMessageBox(MessageBoxContent{"kolGren Free", text, MessageIcon::Error, MessageButtons::Ok}, 260);
    EXPECT_LE(narrow.width, 260);
    EXPECT_GT(narrow.lines.size(), 2u);
    EXPECT_EQ(narrow.lines.front().rfind("Some of the source", 0), 0u);
}

TEST(MessageBoxLayout, PaintShowsTheTextAndTheButtons)
{
    const MessageBoxContent content{"kolGren Free", "Preset already exists. Do you want to overwrite it?",
                                    MessageIcon::Warning, MessageButtons::YesNo};
    const MessageBoxLayout layout = LayoutMessageBox(content, 940);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layout.width, layout.height);
    PaintMessageBox(image, content, layout, 0, -1);
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    auto dark = [&](const CRect& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
                n += ((p >> 16) & 0xff) < 100 && ((p >> 8) & 0xff) < 100 && (p & 0xff) < 100;
            }
        return n;
    };
    EXPECT_GT(dark(layout.textArea), 50); // the message
    for (const CRect& b : layout.buttons) {
        CRect inside = b;
        inside.inset(3, 3);
        EXPECT_GT(dark(inside), 10); // the label
    }
    cairo_surface_destroy(image);
}

/** Answers from a script and records what it was asked. */
struct RecordingSink : kg::platform::MessageSink {
    MessageAnswer Show(void*, const std::string&, const std::string& text, MessageIcon, MessageButtons) override
    {
        texts.push_back(text);
        return MessageAnswer::No;
    }
    std::vector<std::string> texts;
};

struct X11MessageBox : ::testing::Test {
    Display* display = nullptr;
    Window parent = 0;

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr || (display = XOpenDisplay(nullptr)) == nullptr)
            GTEST_SKIP() << "no X display (run under xvfb-run -a)";
        if (kgtest::RunCommand("command -v xdotool").status != 0)
            GTEST_SKIP() << "xdotool is not installed";
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 40, 600, 400, 0, 0, 0);
        XSelectInput(display, parent, StructureNotifyMask);
        XMapWindow(display, parent);
        XEvent e;
        do
            XNextEvent(display, &e);
        while (e.type != MapNotify);
    }

    void TearDown() override
    {
        if (display) {
            if (parent)
                XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
    }
};

TEST_F(X11MessageBox, MessagesGoToTheOpenFrameAndBackToTheStreamWhenItCloses)
{
    EXPECT_EQ(&kg::platform::CurrentMessageSink(), &kg::platform::StandardErrorMessageSink());
    CFrame* frame = new CFrame(CRect(0, 0, 500, 300), reinterpret_cast<void*>(parent), nullptr);
    ASSERT_TRUE(frame->isWindowOpen());
    EXPECT_NE(&kg::platform::CurrentMessageSink(), &kg::platform::StandardErrorMessageSink());
    {
        // A test's own sink comes first.
        RecordingSink sink;
        kg::platform::SetMessageSink(&sink);
        EXPECT_EQ(kg::platform::CurrentMessageSink().Show(nullptr, "c", "scripted", MessageIcon::Information,
                                                          MessageButtons::YesNo),
                  MessageAnswer::No);
        EXPECT_EQ(sink.texts, std::vector<std::string>{"scripted"});
        kg::platform::SetMessageSink(nullptr);
    }
    frame->forget();
    EXPECT_EQ(&kg::platform::CurrentMessageSink(), &kg::platform::StandardErrorMessageSink());
}

TEST_F(X11MessageBox, FrameInAHiddenWindowLeavesTheMessageToTheStream)
{
    const Window hidden = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 200, 0, 0, 0);
    XSync(display, False);
    CFrame* frame = new CFrame(CRect(0, 0, 300, 200), reinterpret_cast<void*>(hidden), nullptr);
    ASSERT_TRUE(frame->isWindowOpen());
    // Nobody could answer a box there: none is shown, nothing waits.
    EXPECT_EQ(frame->showMessageBox("c", "t", MessageIcon::Information, MessageButtons::YesNo), MessageAnswer{});
    EXPECT_EQ(kg::platform::CurrentMessageSink().Show(reinterpret_cast<void*>(hidden), "c", "to the stream",
                                                      MessageIcon::Information, MessageButtons::YesNo),
              MessageAnswer::Yes);
    frame->forget();
    XDestroyWindow(display, hidden);
}

// One test moves the pointer: parallel tests on one display would take it
// from each other.
TEST_F(X11MessageBox, KeysAndClicksAnswerTheBoxOverTheFrame)
{
    vstguitest::Recorder editor;
    CFrame* frame = new CFrame(CRect(0, 0, 560, 360), reinterpret_cast<void*>(parent), &editor);
    ASSERT_TRUE(frame->isWindowOpen());
    XSync(display, False);

    enum class Input { Return, Escape, ClickFirst, ClickLast };
    struct Case {
        MessageButtons buttons;
        Input input;
        MessageAnswer expected;
    };
    const Case cases[] = {
        {MessageButtons::YesNo, Input::Escape, MessageAnswer::No},
        {MessageButtons::YesNo, Input::ClickLast, MessageAnswer::No},
        {MessageButtons::YesNo, Input::Return, MessageAnswer::Yes},
        {MessageButtons::YesNo, Input::ClickFirst, MessageAnswer::Yes},
        {MessageButtons::OkCancel, Input::Escape, MessageAnswer::Cancel},
        {MessageButtons::Ok, Input::Return, MessageAnswer::Ok},
        {MessageButtons::Ok, Input::Escape, MessageAnswer::Ok},
    };
    const std::string caption = "Message box test";
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.input) * 10 + static_cast<int>(c.buttons));
        const MessageBoxContent content{caption, "Preset already exists. Do you want to overwrite it?",
                                        MessageIcon::Warning, c.buttons};
        const MessageBoxLayout layout = LayoutMessageBox(content, 560 - 20);
        std::string action;
        switch (c.input) {
        case Input::Return:
            action = "key Return";
            break;
        case Input::Escape:
            action = "key Escape";
            break;
        case Input::ClickFirst:
        case Input::ClickLast: {
            const CRect& b = c.input == Input::ClickFirst ? layout.buttons.front() : layout.buttons.back();
            action = "mousemove --window %1 " + std::to_string((b.left + b.right) / 2) + " " +
                     std::to_string((b.top + b.bottom) / 2) + " click 1";
            break;
        }
        }
        // The user, from another process: waits for the box to be on the
        // screen, then answers it.
        std::thread user([&] {
            kgtest::RunCommand("timeout 30 xdotool search --sync --onlyvisible --name '^" + caption + "$' sleep 0.2 " +
                               action);
        });
        // Through the program's sink, as the editor's code asks.
        const MessageAnswer answer = kg::platform::CurrentMessageSink().Show(
            frame->getSystemWindow(), caption, content.text, content.icon, content.buttons);
        user.join();
        EXPECT_EQ(answer, c.expected);
        EXPECT_FALSE(frame->isMessageBoxOpen());
    }
    frame->forget();
}

/** An editor whose host serves its run loop whenever the editor idles, as
 *  the library's editors yield to the host: each idle runs the next step. */
struct HostServingEditor : vstguitest::Recorder {
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    void doIdleStuff() override
    {
        if (next < steps.size())
            steps[next++]();
    }
};

// The host's loop watches the frame's connection, and serves it while the
// box waits for its answer: what the user clicks or types then is the box's,
// never a control's of the editor beneath it.
TEST_F(X11MessageBox, KeysAndClicksWhileTheBoxIsUpNeverReachTheEditorBeneath)
{
    kg::hostlibs::EventLoop loop;
    kg::hostlibs::SetHostRunLoop(&loop);
    HostServingEditor editor;
    CFrame* frame = new CFrame(CRect(0, 0, 560, 360), reinterpret_cast<void*>(parent), &editor);
    ASSERT_TRUE(frame->isWindowOpen());
    // Outside the box, which is centred: a button to click, a field that
    // has the keyboard.
    frame->addView(new CKickButton(CRect(10, 10, 50, 40), &editor, 1, 30, nullptr));
    auto* field = new CTextEdit(CRect(380, 320, 550, 340), &editor, 2, "Lead");
    frame->addView(field);
    frame->setFocusView(field);
    ASSERT_TRUE(field->isEditing());
    XSync(display, False);

    const std::string id = std::to_string(frame->getWindowId());
    auto userThenHost = [&loop](const std::string& action) {
        return [&loop, action] {
            kgtest::RunCommand("xdotool " + action);
            loop.RunOnce(2000);
        };
    };
    editor.steps = {
        userThenHost("type x"),
        userThenHost("mousemove --window " + id + " 20 20 click 1"),
        [] { kgtest::RunCommand("xdotool key Escape"); },
    };
    const MessageAnswer answer = kg::platform::CurrentMessageSink().Show(
        frame->getSystemWindow(), "Message box test", "Preset already exists. Do you want to overwrite it?",
        MessageIcon::Warning, MessageButtons::YesNo);
    EXPECT_EQ(editor.next, editor.steps.size()) << "the box was answered before the user was done";
    EXPECT_EQ(answer, MessageAnswer::No);
    EXPECT_TRUE(editor.values.empty()) << "the button beneath the box was clicked";
    EXPECT_EQ(field->getText(), "Lead");
    frame->forget();
    kg::hostlibs::SetHostRunLoop(nullptr);
}

TEST(MessageBoxWithoutWindow, OffscreenFrameShowsNothing)
{
    CFrame* frame = new CFrame(CRect(0, 0, 100, 100), nullptr);
    EXPECT_EQ(frame->showMessageBox("c", "t", MessageIcon::Information, MessageButtons::YesNo),
              MessageAnswer{}); // none
    frame->forget();
}

} // namespace
