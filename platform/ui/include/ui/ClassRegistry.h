#pragma once
// ui::ClassRegistry: makes objects by class name for the interface-description loader. Every
// class a description may name registers a factory that constructs the object plainly; the
// loader then initialises it (initWithCoder for Decodable classes, init() otherwise).
// The platform's own classes are registered under their plain names ("Button", "TextField").

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "core/Object.h"

namespace ui {

class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<core::Object>()>;

    static ClassRegistry& shared();

    void registerClass(const std::string& name, Factory factory);
    template <typename T>
    void registerClass(const std::string& name) {
        registerClass(name, [] { return std::static_pointer_cast<core::Object>(std::make_shared<T>()); });
        names_.insert_or_assign(std::type_index(typeid(T)), name);
    }
    bool hasClass(const std::string& name) const { return factories_.count(name) != 0; }
    // A plainly constructed object of that class, or null for an unknown name.
    std::shared_ptr<core::Object> create(const std::string& name) const;
    std::vector<std::string> classNames() const;
    // The name object's own class is registered under; empty when it is not registered (a class
    // registered under two names answers the last).
    std::string nameOf(const core::Object& object) const;

private:
    ClassRegistry();
    std::map<std::string, Factory> factories_;
    std::map<std::type_index, std::string> names_;
};

// Registers T under name when the program starts: `static ui::RegisterClass<XKButton> r("XKButton");`
template <typename T>
struct RegisterClass {
    explicit RegisterClass(const std::string& name) { ClassRegistry::shared().registerClass<T>(name); }
};

}  // namespace ui
