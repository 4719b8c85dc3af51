// Which texts of the toolkit's classes the walk translates, answering its questions the way the
// family's interface descriptions expect: buttons (pop-up buttons aside) answer a title; other
// controls answer an object value, translated when it is a string (a text field's text); a
// button's object value is its state, a number, so its title is looked up once and not twice.
// Plain views only lead on to their subviews.
#include "XKLocalizeUIAdapter.h"

#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/Menu.h"
#include "ui/PopUpButton.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

class ViewAdapter : public XKLocalizableView {
public:
    explicit ViewAdapter(std::shared_ptr<ui::View> view) : view_(std::move(view)) {
        control_ = dynamic_cast<ui::Control*>(view_.get());
        button_ = dynamic_cast<ui::Button*>(view_.get());
    }

    std::vector<std::shared_ptr<XKLocalizableView>> subviews() const override {
        std::vector<std::shared_ptr<XKLocalizableView>> list;
        // A copy: translating a text may make a view re-lay out its subviews.
        const auto children = view_->subviews();
        list.reserve(children.size());
        for (const auto& child : children)
            if (child) list.push_back(std::make_shared<ViewAdapter>(child));
        return list;
    }

    bool isPopUpButton() const override { return dynamic_cast<ui::PopUpButton*>(view_.get()) != nullptr; }
    bool answersTitle() const override { return button_ != nullptr; }
    std::string title() const override { return button_ ? button_->title() : std::string(); }
    void setTitle(const std::string& title) override {
        if (button_) button_->setTitle(title);
    }

    bool answersObjectValue() const override { return control_ && !button_; }
    core::Value objectValue() const override { return control_ ? control_->objectValue() : core::Value(); }
    void setStringValue(const std::string& text) override {
        if (control_) control_->setStringValue(text);
    }

private:
    std::shared_ptr<ui::View> view_;
    ui::Control* control_ = nullptr;
    ui::Button* button_ = nullptr;
};

class WindowAdapter : public XKLocalizableWindow {
public:
    explicit WindowAdapter(std::shared_ptr<ui::Window> window) : window_(std::move(window)) {}
    std::string title() const override { return window_->title(); }
    void setTitle(const std::string& title) override { window_->setTitle(title); }
    std::shared_ptr<XKLocalizableView> contentView() const override {
        auto content = window_->contentView();
        return content ? std::make_shared<ViewAdapter>(content) : nullptr;
    }

private:
    std::shared_ptr<ui::Window> window_;
};

class MenuAdapter;

class MenuItemAdapter : public XKLocalizableMenuItem {
public:
    explicit MenuItemAdapter(ui::MenuItemPtr item) : item_(std::move(item)) {}
    std::string title() const override { return item_->title(); }
    void setTitle(const std::string& title) override { item_->setTitle(title); }
    std::shared_ptr<XKLocalizableMenu> submenu() const override;

private:
    ui::MenuItemPtr item_;
};

class MenuAdapter : public XKLocalizableMenu {
public:
    explicit MenuAdapter(std::shared_ptr<ui::Menu> menu) : menu_(std::move(menu)) {}
    std::string title() const override { return menu_->title(); }
    void setTitle(const std::string& title) override { menu_->setTitle(title); }
    std::vector<std::shared_ptr<XKLocalizableMenuItem>> items() const override {
        std::vector<std::shared_ptr<XKLocalizableMenuItem>> list;
        for (const auto& item : menu_->itemArray())
            if (item) list.push_back(std::make_shared<MenuItemAdapter>(item));
        return list;
    }

private:
    std::shared_ptr<ui::Menu> menu_;
};

std::shared_ptr<XKLocalizableMenu> MenuItemAdapter::submenu() const {
    auto menu = item_->submenu();
    return menu ? std::make_shared<MenuAdapter>(menu) : nullptr;
}

}  // namespace

XKLocalizableObject XKLocalizeUIAdapter(const std::shared_ptr<core::Object>& object) {
    XKLocalizableObject target;
    if (auto view = std::dynamic_pointer_cast<ui::View>(object))
        target.view = std::make_shared<ViewAdapter>(view);
    else if (auto window = std::dynamic_pointer_cast<ui::Window>(object))
        target.window = std::make_shared<WindowAdapter>(window);
    else if (auto menu = std::dynamic_pointer_cast<ui::Menu>(object))
        target.menu = std::make_shared<MenuAdapter>(menu);
    return target;
}
