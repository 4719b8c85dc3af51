#pragma once
// ProgressWindowController: the download progress window that an XKNet transfer may show (a
// message, a bar and a cancel button). The window itself belongs to the user-interface layer; this
// is the face the engine drives, and XKNet::setProgressWindowFactory() is where the real window
// plugs in. Without a factory no window exists, which every entry point handles as the case of a
// window description that cannot be loaded.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Object.h"

class XKNet;

class ProgressWindowController : public core::Object {
public:
    virtual void setParentXKNet(const std::weak_ptr<XKNet>& parent) { parent_ = parent; }
    virtual void setIsCancelButtonHidden(bool hidden) = 0;
    virtual void setWindowTitle(const std::optional<std::string>& title) = 0;
    virtual void setMessage(const std::optional<std::string>& message) = 0;
    virtual void startProgress() = 0;
    virtual void initProgress(double maximum) = 0;
    virtual void updateProgress(double value) = 0;
    // Shown centred and visible, or given a zero frame so that a modal session can still run.
    virtual void showWindow(bool visible) = 0;
    virtual void close() = 0;
    // Runs the window's modal session once; -1002 while it continues.
    virtual int runModalSessionOnce() = 0;
    virtual void endModalSession() {}
    // The cancel button's action.
    void cancel();

protected:
    std::weak_ptr<XKNet> parent_;
};
