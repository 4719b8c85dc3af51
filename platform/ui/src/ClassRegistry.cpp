/*
 * Maps class names to factories, and C++ types back to names, so that objects can be made from a
 * description and later written out under a name. The constructor fills the table with the
 * built-in classes; InterfaceLoader calls create() while reading and Coder calls nameOf() while
 * writing. Lookups answer null or an empty string for what they don't know, and the caller reports
 * the failure.
 */
#include "ui/ClassRegistry.h"

#include "ui/Box.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Matrix.h"
#include "ui/Menu.h"
#include "ui/PopUpButton.h"
#include "ui/ProgressIndicator.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Stepper.h"
#include "ui/TabView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace ui {

// Built on the first call, so the built-in classes are registered before a caller can look one up,
// even during static initialisation.
ClassRegistry& ClassRegistry::shared() {
    static ClassRegistry registry;
    return registry;
}

ClassRegistry::ClassRegistry() {
    registerClass<View>("View");
    registerClass<Control>("Control");
    registerClass<Cell>("Cell");
    registerClass<Button>("Button");
    registerClass<ButtonCell>("ButtonCell");
    registerClass<TextField>("TextField");
    registerClass<TextFieldCell>("TextFieldCell");
    registerClass<TextView>("TextView");
    registerClass<Slider>("Slider");
    registerClass<SliderCell>("SliderCell");
    registerClass<Stepper>("Stepper");
    registerClass<StepperCell>("StepperCell");
    registerClass<Scroller>("Scroller");
    registerClass<ScrollView>("ScrollView");
    registerClass<ClipView>("ClipView");
    registerClass<PopUpButton>("PopUpButton");
    registerClass<PopUpButtonCell>("PopUpButtonCell");
    registerClass<Menu>("Menu");
    registerClass<MenuItem>("MenuItem");
    registerClass<ProgressIndicator>("ProgressIndicator");
    registerClass<ImageView>("ImageView");
    registerClass<ImageCell>("ImageCell");
    registerClass<TableView>("TableView");
    registerClass<OutlineView>("OutlineView");
    registerClass<TableHeaderCell>("TableHeaderCell");
    registerClass<TableColumn>("TableColumn");
    registerClass<TabView>("TabView");
    registerClass<Box>("Box");
    registerClass<Matrix>("Matrix");
    registerClass<Window>("Window");
    registerClass<Panel>("Panel");
    // A placeholder object a description may own, with no behaviour of its own.
    struct PlainObject : core::Object {};
    registerClass<PlainObject>("Object");
}

// A second registration under the same name replaces the first. This overload writes factories_
// alone and leaves names_ as it was, so a class added through it gains no name for nameOf() here.
void ClassRegistry::registerClass(const std::string& name, Factory factory) {
    factories_[name] = std::move(factory);
}

// Null covers both an unknown name and a name registered with an empty factory, which would throw
// if it were called.
std::shared_ptr<core::Object> ClassRegistry::create(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() || !it->second ? nullptr : it->second();
}

std::vector<std::string> ClassRegistry::classNames() const {
    std::vector<std::string> out;
    for (auto& [k, v] : factories_) out.push_back(k);
    return out;
}

std::string ClassRegistry::nameOf(const core::Object& object) const {
    // typeid sees the dynamic type and matches it exactly: an unregistered subclass of Button
    // yields an empty string, not "Button".
    auto it = names_.find(std::type_index(typeid(object)));
    return it == names_.end() ? std::string() : it->second;
}

}  // namespace ui
