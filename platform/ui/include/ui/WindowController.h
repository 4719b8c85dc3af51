#pragma once
// ui::WindowController: owns a window read from an interface description, loaded on first use
// with the controller as the description's owner (the description's "window" outlet sets it; a
// subclass adds its own outlets to the outlet table). The controller keeps the description's
// top-level objects alive for as long as it lives.

#include <memory>
#include <string>
#include <vector>

#include "ui/Outlets.h"
#include "ui/Responder.h"
#include "ui/Window.h"

namespace ui {

class WindowController : public Responder, public OutletOwner {
public:
    explicit WindowController(std::string descriptionName = {}, std::string componentBundle = {})
        : descriptionName_(std::move(descriptionName)), bundle_(std::move(componentBundle)) {}
    ~WindowController() override;
    bool init() override { return Responder::init() && initWithDescriptionName(descriptionName_); }
    virtual bool initWithDescriptionName(const std::string& name);
    // A controller whose description is a file of its own rather than a bundle resource.
    void setDescriptionPath(std::string path) { descriptionPath_ = std::move(path); }

    // The window, loading the description first when it has not been loaded yet.
    std::shared_ptr<Window> window();
    void setWindow(const std::shared_ptr<Window>& w);
    bool isWindowLoaded() const { return loaded_; }
    const std::string& descriptionName() const { return descriptionName_; }
    const std::string& loadError() const { return loadError_; }

    virtual void windowWillLoad() {}
    virtual void windowDidLoad() {}
    virtual void loadWindow();
    virtual void showWindow(const std::shared_ptr<core::Object>& sender);
    virtual void close();

    const core::SelectorTable& selectorTable() const override;
    const OutletTable& outletTable() const override;

private:
    std::string descriptionName_;
    std::string bundle_;
    std::string descriptionPath_;
    std::shared_ptr<Window> window_;
    std::vector<std::shared_ptr<core::Object>> topLevel_;
    bool loaded_ = false;
    std::string loadError_;
};

}  // namespace ui
