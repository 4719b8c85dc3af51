#pragma once
// ui::Coder: what an object read from an interface description decodes in its initWithCoder.
// Keyed properties (frame, title, flags) come first; then the ordered extra values that a class
// of the layers above reads after its toolkit part, one decodeObject() call each, in order;
// and the named child objects (a control's cell, a view's menu) decoded on first request.
//
// The archive side is the same object filled the other way: an encodeWithCoder writes the keyed
// properties, then addExtra()s in the order its initWithCoder decodes them, and child elements
// (encodeChild); interfaceDescription() answers the XML that InterfaceLoader reads back.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

namespace ui {

class Coder;

// A child element of a description that the loader hands to the object it belongs to (see
// Decodable::decodeElement). Objects made through it are loaded like any other: made by class
// name, decoded, named by id, connected and woken.
class DescriptionElement {
public:
    virtual ~DescriptionElement() = default;
    virtual const std::string& name() const = 0;
    // The element's attributes other than class and id.
    virtual const Coder& attributes() const = 0;
    // The element itself as an object of its class attribute, fallbackClass without one. Null
    // when that failed; the load then fails with the reason already given.
    virtual std::shared_ptr<core::Object> make(const std::string& fallbackClass) = 0;
    // Every child element of that name, made in order as make() makes the element.
    virtual std::vector<std::shared_ptr<core::Object>> makeChildren(const std::string& childName,
                                                                    const std::string& fallbackClass) = 0;
    // Fails the load with the message; answers false for the caller to pass on.
    virtual bool fail(const std::string& message) = 0;
};

// What an interface description can make: initialised from a Coder, woken once every object and
// connection of the description is in place.
class Decodable {
public:
    virtual ~Decodable() = default;
    virtual bool initWithCoder(Coder& coder) = 0;
    virtual void awakeFromNib() {}
    // Writes what initWithCoder reads back; overrides write their base's part first.
    virtual void encodeWithCoder(Coder& coder) const { (void)coder; }
    // A child element the loader does not handle itself, given after initWithCoder in document
    // order: answers whether this object took it. A subclass handles its own elements and passes
    // the rest to its base; an element nobody takes fails the load as unknown.
    virtual bool decodeElement(DescriptionElement& element) { (void)element; return false; }
};

class Coder {
public:
    using ChildDecoder = std::function<std::shared_ptr<core::Object>()>;
    using ImageResolver = std::function<gfx::ImagePtr(const std::string& name)>;

    Coder() = default;
    Coder(core::Dictionary properties, core::Array extras)
        : properties_(std::move(properties)), extras_(std::move(extras)) {}

    bool has(const std::string& key) const { return properties_.contains(key); }
    core::Value value(const std::string& key) const { return properties_[key]; }
    std::string string(const std::string& key, const std::string& fallback = {}) const;
    long integer(const std::string& key, long fallback = 0) const;
    double real(const std::string& key, double fallback = 0) const;
    bool boolean(const std::string& key, bool fallback = false) const;
    // "x y width height"
    gfx::Rect rect(const std::string& key, gfx::Rect fallback = {}) const;
    gfx::Size size(const std::string& key, gfx::Size fallback = {}) const;
    // A named image of the description's bundle; null when there is none.
    gfx::ImagePtr image(const std::string& key) const;

    // The next extra value in order; null once they are used up.
    core::Value decodeObject();
    bool hasMoreObjects() const { return next_ < extras_.size(); }

    bool hasChild(const std::string& name) const { return children_.count(name) != 0; }
    // Decodes the named child (once; later calls answer the same object).
    std::shared_ptr<core::Object> child(const std::string& name);

    void setProperty(std::string key, core::Value v) { properties_.set(std::move(key), std::move(v)); }
    void addExtra(core::Value v) { extras_.push_back(std::move(v)); }
    void setChild(std::string name, ChildDecoder d) { children_[std::move(name)] = {std::move(d), nullptr, false}; }
    void setImageResolver(ImageResolver r) { images_ = std::move(r); }
    const core::Dictionary& properties() const { return properties_; }

    // The archive side. Properties are written as the text the loader would hand over.
    void encodeString(const std::string& key, const std::string& v) { setProperty(key, core::Value(v)); }
    void encodeInteger(const std::string& key, long v) { encodeString(key, std::to_string(v)); }
    void encodeReal(const std::string& key, double v);
    void encodeBool(const std::string& key, bool v) { encodeString(key, v ? "YES" : "NO"); }
    void encodeRect(const std::string& key, const gfx::Rect& r);
    // Writes object (a registered class) as a child element named element (<cell>, <menu>,
    // <item>); false, writing nothing, for an object whose class no description can name.
    bool encodeChild(const std::string& element, const core::Object& object);
    // The class name the description gives this element.
    const std::string& className() const { return className_; }
    // A whole description holding object as its one top-level element (element "view", "window",
    // "menu" or "object") with the given id; empty for an object whose class is not registered.
    static std::string interfaceDescription(const core::Object& object, const std::string& element,
                                            const std::string& id);

private:
    struct Element;
    void writeInto(void* node) const;

    struct Child {
        ChildDecoder decode;
        std::shared_ptr<core::Object> object;
        bool done;
    };
    core::Dictionary properties_;
    core::Array extras_;
    std::size_t next_ = 0;
    std::map<std::string, Child> children_;
    ImageResolver images_;
    std::string className_;
    std::vector<std::shared_ptr<Element>> elements_;
};

}  // namespace ui
