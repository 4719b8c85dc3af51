#pragma once
// ProgressWindowController: the download progress window that an XKNet transfer may show (a
// message, a bar and a cancel button), loaded from the interface description "ProgressWindow" of
// the XKNet component bundle. The XKNet object creates it through its window factory (by default
// the description of the bundle; tests put their own in, and without a factory no window exists,
// which every entry point handles as the case of a description that cannot be loaded).
//
// The window is drawn at once on each message and progress update: the thread is busy in a wait
// when they come, so the redraw of the next run-loop turn would come late.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "core/Object.h"
#include "ui/Application.h"

namespace ui {
class Button;
class ProgressIndicator;
class TextField;
class Window;
}  // namespace ui

class XKNet;

class ProgressWindowController : public core::Object {
public:
    ProgressWindowController() = default;
    ~ProgressWindowController() override;

    // A controller that owns the window of the description at nibPath, with `parent` as the XKNet
    // that hears its cancel button; none when the description does not load or has no window.
    static std::shared_ptr<ProgressWindowController> createProgressWindow(
        const std::shared_ptr<XKNet>& parent, const std::string& nibPath);
    // The description "ProgressWindow" of the XKNet component bundle; none without it.
    static std::optional<std::string> defaultNibPath();

    // Not owned: the XKNet owns the controller.
    virtual void setParentXKNet(const std::weak_ptr<XKNet>& parent) { parent_ = parent; }
    // Hiding takes the button out of the window for good; showing again does nothing.
    virtual void setIsCancelButtonHidden(bool hidden);
    // Both keep the text (none clears it) and, when given, show it.
    virtual void setWindowTitle(const std::optional<std::string>& title);
    virtual void setMessage(const std::optional<std::string>& message);
    virtual void setMaxValue(double value);
    virtual void setMinValue(double value);
    virtual void setDoubleValue(double value);
    // Indeterminate and animating, until initProgress.
    virtual void startProgress();
    // Determinate from 0.0 to maximum, at 0.0.
    virtual void initProgress(double maximum);
    virtual void updateProgress(double value);
    // Shown and centred, or given a zero frame so that a modal session can still run on it.
    virtual void showWindow(bool visible);
    // Fills a determinate bar, then closes the window. The controller stays usable.
    virtual void close();
    // Runs the window's modal session once (beginning it when needed); -1002 while it continues.
    virtual int runModalSessionOnce();
    virtual void endModalSession();
    // The cancel button's action ("cancel:"): tells the parent, which drops this controller.
    void cancel(const std::shared_ptr<core::Object>& sender = nullptr);
    // After loading: translates the window's texts, then applies a title and message given
    // before the window existed.
    virtual void awakeFromNib();

    const std::shared_ptr<ui::Window>& window() const { return window_; }
    const std::shared_ptr<ui::ProgressIndicator>& bar() const { return bar_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ui::TextField>& messageTextField() const { return messageTextField_; }
    const std::optional<std::string>& message() const { return message_; }
    const std::optional<std::string>& title() const { return title_; }

    const core::SelectorTable& selectorTable() const override;

protected:
    std::weak_ptr<XKNet> parent_;

private:
    // Outlets of the description.
    void setWindow(const std::shared_ptr<ui::Window>& window) { window_ = window; }
    void setBar(const std::shared_ptr<ui::ProgressIndicator>& bar) { bar_ = bar; }
    void setCancelButton(const std::shared_ptr<ui::Button>& button) { cancelButton_ = button; }
    void setMessageTextField(const std::shared_ptr<ui::TextField>& field) { messageTextField_ = field; }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ProgressIndicator> bar_;
    std::shared_ptr<ui::Button> cancelButton_;  // kept while it is out of the window
    std::shared_ptr<ui::TextField> messageTextField_;
    std::optional<std::string> message_;
    std::optional<std::string> title_;
    ui::ModalSessionPtr session_;
};
