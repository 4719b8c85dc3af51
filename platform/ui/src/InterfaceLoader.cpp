/*
 * Turns an XML interface description into live, connected objects. It first makes the object tree,
 * filling ids_ on the way, then sets outlets, then actions, then wakes every object and the owner,
 * and shows the visible windows last. Connections name objects by id, so they have to wait until
 * the whole tree exists. The first error is kept in error_ and ends the load, and the result then
 * carries only that message.
 */
#include "ui/InterfaceLoader.h"

#include <pugixml.hpp>

#include <cctype>

#include "core/Bundle.h"
#include "core/WholeFile.h"
#include "ui/Application.h"
#include "ui/ClassRegistry.h"
#include "ui/Coder.h"
#include "ui/Control.h"
#include "ui/Menu.h"
#include "ui/Outlets.h"
#include "ui/PopUpButton.h"
#include "ui/TabView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextFit.h"
#include "ui/Window.h"

namespace ui {

namespace {

bool isOneOf(const std::string& s, std::initializer_list<const char*> names) {
    for (auto* n : names)
        if (s == n) return true;
    return false;
}

// Holds the state of one load: ids, pending actions and the error all build up in it, so each
// description needs a new Loader.
class Loader {
public:
    Loader(std::shared_ptr<core::Object> owner, InterfaceLoader::ImageResolver images)
        : owner_(std::move(owner)), images_(std::move(images)) {}

    // The order of the phases matters. Outlets and actions need every id, awakeFromNib needs the
    // outlets and actions in place, and texts are fitted after the owner has had its turn.
    InterfaceLoadResult load(const pugi::xml_document& doc) {
        InterfaceLoadResult result;
        auto root = doc.child("interface");
        if (!root) return failed("the description has no <interface> element");
        for (auto node : root.children()) {
            if (node.type() != pugi::node_element) continue;
            std::string name = node.name();
            // Left for the second pass, because a connection may name an object that stands
            // further down.
            if (name == "connections") continue;
            // A window, menu or view element may leave out its class. An <object> has no default,
            // so make() rejects it unless it names one.
            const char* fallback = name == "window" ? "Window" : name == "menu" ? "Menu" : name == "view" ? "View" : nullptr;
            if (!fallback && name != "object") return failed("unknown element <" + name + "> in <interface>");
            auto obj = make(node, fallback ? fallback : "", 0);
            if (!obj) return failed();
            topLevel_.push_back(obj);
        }
        for (auto node : root.children("connections"))
            for (auto c : node.children()) {
                if (c.type() != pugi::node_element) continue;
                std::string kind = c.name();
                bool ok = kind == "outlet" ? connectOutlet(c) : kind == "action" ? connectAction(c)
                                                               : fail("unknown connection <" + kind + ">");
                if (!ok) return failed();
            }
        // Actions written as attributes were queued while the tree was made, so they come before
        // those from <connections>. If both name the same source, the one from <connections> is
        // set last and stays.
        for (auto& p : pendingActions_)
            if (!applyAction(p)) return failed();
        // Follows made_, where a parent stands before its subviews but after the cell its
        // initializer decoded. The owner wakes last, when all the objects it may reach are awake.
        for (auto& obj : made_) awake(obj);
        if (owner_) awake(owner_);
        // The owner has translated the texts by now: hold them in their frames.
        for (auto& obj : topLevel_) {
            if (auto w = std::dynamic_pointer_cast<Window>(obj)) {
                if (auto content = w->contentView()) fitTextsToFrames(*content);
            } else if (auto v = std::dynamic_pointer_cast<View>(obj)) {
                fitTextsToFrames(*v);
            }
        }
        // Shown at the very end, so that a window appears only when it is complete and a failed
        // load shows none.
        for (auto& w : visibleWindows_) w->orderFront();
        result.ok = true;
        result.topLevelObjects = topLevel_;
        result.objectsById = ids_;
        return result;
    }

private:
    // Kept as names until applyAction(), since the target's id may belong to an element not made
    // yet.
    struct PendingAction {
        std::shared_ptr<core::Object> source;
        std::string selector;
        std::string target;
    };

    // Called without a message when a step below has already recorded the cause.
    InterfaceLoadResult failed(const std::string& message = {}) {
        if (!message.empty()) fail(message);
        InterfaceLoadResult r;
        r.error = error_.empty() ? "the description could not be loaded" : error_;
        return r;
    }

    // Keeps the first message only. With an unknown class inside nested views, each level above
    // calls fail() too, but the report still names the class. It always returns false, so callers
    // can return its result.
    bool fail(const std::string& message) {
        if (error_.empty()) error_ = message;
        return false;
    }

    std::string describe(const core::Object* o) const {
        auto it = classOf_.find(o);
        if (o == owner_.get()) return "the owner";
        return it == classOf_.end() ? std::string("an object") : "an object of class '" + it->second + "'";
    }

    // Reads back the types Coder::writeInto() writes: type="integer" with the text 42 gives the
    // integer 42. A missing or unknown type gives text.
    static core::Value extraValue(const pugi::xml_node& n) {
        std::string type = n.attribute("type").as_string("string");
        std::string text = n.text().as_string();
        if (type == "integer") return core::Value(static_cast<long long>(n.text().as_llong()));
        if (type == "real") return core::Value(n.text().as_double());
        if (type == "bool") return core::Value(n.text().as_bool());
        if (type == "null") return core::Value();
        return core::Value(text);
    }

    // Makes one element and all that it contains: creates the object, collects its description in
    // a Coder, initialises it, records it and then adds its children. Null means that error_ is
    // set. Cells, prototypes and menus come through here again during the initializer, and other
    // children after it.
    std::shared_ptr<core::Object> make(const pugi::xml_node& node, const std::string& fallbackClass, int depth) {
        // Bounds the recursion, which would otherwise be as deep as the input says.
        if (depth > InterfaceLoader::kMaxDepth) return fail("the description nests deeper than " + std::to_string(InterfaceLoader::kMaxDepth)), nullptr;
        // Counts over the whole load, cells and menus included, whereas depth counts only along
        // one branch.
        if (++count_ > InterfaceLoader::kMaxObjects) return fail("the description has too many objects"), nullptr;
        // The element's own class wins over the fallback, so a <view class="Button"> makes a
        // Button.
        std::string cls = node.attribute("class").as_string(fallbackClass.c_str());
        if (cls.empty()) return fail("an <" + std::string(node.name()) + "> element names no class"), nullptr;
        auto& registry = ClassRegistry::shared();
        if (!registry.hasClass(cls)) return fail("unknown class '" + cls + "'"), nullptr;
        auto obj = registry.create(cls);
        if (!obj) return fail("class '" + cls + "' could not be made"), nullptr;
        // Noted before initialisation, so an error raised from within can already name the class.
        classOf_[obj.get()] = cls;

        Coder coder;
        coder.setImageResolver(images_);
        std::string id;
        for (auto a : node.attributes()) {
            std::string key = a.name();
            if (key == "id") id = a.value();
            else if (key != "class" && key != "action" && key != "target" && key != "visible") coder.setProperty(key, core::Value(std::string(a.value())));
        }
        // The two reserved words have fixed meanings in resolve() and applyAction(), so no object
        // may take them as its id.
        if (!id.empty() && (ids_.count(id) || id == "owner" || id == "firstResponder"))
            return fail("the id '" + id + "' is used twice"), nullptr;
        for (auto child : node.children("extra")) coder.addExtra(extraValue(child));
        for (const char* childName : {"cell", "prototype", "menu"}) {
            auto child = node.child(childName);
            if (!child) continue;
            std::string fallback = std::string(childName) == "menu" ? "Menu" : "Cell";
            // Nothing is made yet: the function runs when the initializer asks the coder for this
            // child. It can capture this because the coder ends before make() returns.
            coder.setChild(childName, [this, child, fallback, depth] { return make(child, fallback, depth + 1); });
        }

        // An object that is not Decodable gets a plain init() and sees none of its attributes or
        // extras.
        if (auto d = dynamic_cast<Decodable*>(obj.get())) {
            // If a child failed during the initializer, its message is more exact than the refusal
            // that follows from it.
            if (!d->initWithCoder(coder)) return fail(error_.empty() ? "class '" + cls + "' refused its description" : error_), nullptr;
        } else if (!obj->init()) {
            return fail("class '" + cls + "' failed to initialise"), nullptr;
        }
        if (!error_.empty()) return nullptr;  // a child decoded during the initializer failed
        // Recorded only after a successful initializer, so resolve() cannot find an object that is
        // not initialised.
        if (!id.empty()) ids_[id] = obj;
        made_.push_back(obj);
        // Without a target attribute the action goes to the first responder, just as in
        // <connections>.
        if (node.attribute("action"))
            pendingActions_.push_back({obj, node.attribute("action").as_string(), node.attribute("target").as_string("firstResponder")});
        if (!addChildren(node, obj, depth)) return nullptr;
        if (auto w = std::dynamic_pointer_cast<Window>(obj); w && node.attribute("visible").as_bool(false))
            visibleWindows_.push_back(w);
        return obj;
    }

    // Places each child element where its parent wants it: subviews, a window's content, menu
    // items or a submenu. What fits none of these is offered to the object itself, and if it
    // declines, the load fails.
    bool addChildren(const pugi::xml_node& node, const std::shared_ptr<core::Object>& obj, int depth) {
        auto view = std::dynamic_pointer_cast<View>(obj);
        auto window = std::dynamic_pointer_cast<Window>(obj);
        auto menu = std::dynamic_pointer_cast<Menu>(obj);
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            std::string name = child.name();
            // Already taken by make(), which put them into the coder.
            if (isOneOf(name, {"extra", "cell", "prototype"})) continue;
            if (name == "menu" && !menu && !std::dynamic_pointer_cast<MenuItem>(obj)) continue;  // decoded by the cell
            // In a window the view goes into the content view it has at this moment, so the order
            // of <view> and <content> elements matters.
            if (name == "view" && (view || window)) {
                auto sub = std::dynamic_pointer_cast<View>(make(child, "View", depth + 1));
                if (!sub) return fail(error_.empty() ? "a <view> is no view" : error_);
                (view ? view : window->contentView())->addSubview(sub);
            } else if (name == "content" && window) {
                auto content = std::dynamic_pointer_cast<View>(make(child, "View", depth + 1));
                if (!content) return fail(error_.empty() ? "a <content> is no view" : error_);
                window->setContentView(content);
            } else if (name == "item" && menu) {
                auto item = std::dynamic_pointer_cast<MenuItem>(make(child, "MenuItem", depth + 1));
                if (!item) return fail(error_.empty() ? "an <item> is no menu item" : error_);
                menu->addItem(item);
            } else if (name == "menu" && std::dynamic_pointer_cast<MenuItem>(obj)) {
                auto sub = std::dynamic_pointer_cast<Menu>(make(child, "Menu", depth + 1));
                if (!sub) return fail(error_.empty() ? "a <menu> is no menu" : error_);
                std::static_pointer_cast<MenuItem>(obj)->setSubmenu(sub);
            } else if (!handToObject(child, obj, depth)) {
                return fail("unknown element <" + name + "> in " + describe(obj.get()));
            }
            // handToObject() also answers true when the object failed on the element, so the error
            // has to be checked separately.
            if (!error_.empty()) return false;
        }
        return true;
    }

    // An element of the description as the object it belongs to sees it.
    class Element : public DescriptionElement {
    public:
        // Leaves out only class and id. Unlike in make(), attributes such as action or target stay
        // visible to the object that reads the element.
        Element(Loader& loader, pugi::xml_node node, int depth) : loader_(loader), node_(node), depth_(depth), name_(node.name()) {
            for (auto a : node.attributes()) {
                std::string key = a.name();
                if (key != "class" && key != "id") attributes_.setProperty(key, core::Value(std::string(a.value())));
            }
        }
        const std::string& name() const override { return name_; }
        const Coder& attributes() const override { return attributes_; }
        // Goes through the loader, so objects made this way count towards the limits, can have ids
        // and are woken like the rest.
        std::shared_ptr<core::Object> make(const std::string& fallbackClass) override {
            return loader_.make(node_, fallbackClass, depth_ + 1);
        }
        // The list is empty if there are no such children and also if one fails. In the second
        // case the loader's error_ is set and addChildren() stops the load.
        std::vector<std::shared_ptr<core::Object>> makeChildren(const std::string& childName,
                                                                const std::string& fallbackClass) override {
            std::vector<std::shared_ptr<core::Object>> made;
            for (auto child : node_.children(childName.c_str())) {
                auto obj = loader_.make(child, fallbackClass, depth_ + 1);
                if (!obj) return {};
                made.push_back(obj);
            }
            return made;
        }
        bool fail(const std::string& message) override { return loader_.fail(message); }

    private:
        // The element refers to the loader and lives only for one decodeElement() call, so an
        // object must not keep it.
        Loader& loader_;
        pugi::xml_node node_;
        int depth_;
        std::string name_;
        Coder attributes_;
    };

    // Answers whether the object took the element; false with error_ set when it failed there.
    bool handToObject(const pugi::xml_node& child, const std::shared_ptr<core::Object>& obj, int depth) {
        auto* d = dynamic_cast<Decodable*>(obj.get());
        if (!d) return false;
        Element element(*this, child, depth);
        bool taken = d->decodeElement(element);
        // A failure counts as taken, because it is not an unknown element; addChildren() then sees
        // error_ and stops.
        return taken || !error_.empty();
    }

    // A null result has two meanings that ok tells apart: an unknown id sets ok to false, while
    // "owner" in a load without an owner leaves it true. Callers decide whether they can do
    // without the object.
    std::shared_ptr<core::Object> resolve(const std::string& id, bool& ok) {
        ok = true;
        if (id == "owner") return owner_;
        auto it = ids_.find(id);
        if (it == ids_.end()) {
            ok = fail("unknown object id '" + id + "'");
            return nullptr;
        }
        return it->second;
    }

    // Tries three ways in turn: the outlets built into the platform's classes, the source's own
    // outlet table, and at last a setter method found by name. The source is the owner if none is
    // given.
    bool connectOutlet(const pugi::xml_node& c) {
        bool ok;
        auto src = resolve(c.attribute("source").as_string("owner"), ok);
        if (!ok) return false;
        auto dst = resolve(c.attribute("destination").as_string(), ok);
        if (!ok) return false;
        std::string name = c.attribute("name").as_string();
        if (!src) return fail("outlet '" + name + "' has no source (no owner given)");
        if (name.empty()) return fail("an outlet has no name");
        if (setPlatformOutlet(src, name, dst)) return true;
        if (auto owner = dynamic_cast<const OutletOwner*>(src.get()))
            if (OutletTable::Setter set = owner->outletTable().find(name)) {
                if (!set(*src, dst))
                    return fail("outlet '" + name + "' of " + describe(src.get()) + " does not take " +
                                describe(dst.get()));
                return true;
            }
        // Builds the selector from the name: "title" becomes "setTitle:". The name is known not to
        // be empty here, so index 3 is its first letter.
        std::string setter = "set" + name;
        setter[3] = char(std::toupper(static_cast<unsigned char>(setter[3])));
        setter += ":";
        auto sel = core::sel(setter);
        if (!src->respondsToSelector(sel)) return fail("unknown outlet '" + name + "' of " + describe(src.get()));
        src->perform(sel, core::Value(dst));
        return true;
    }

    // False means that the name, source and destination do not fit a built-in outlet, and
    // connectOutlet() goes on with its other ways. It is not yet an error.
    static bool setPlatformOutlet(const std::shared_ptr<core::Object>& src, const std::string& name,
                                  const std::shared_ptr<core::Object>& dst) {
        if (name == "delegate") {
            if (auto w = std::dynamic_pointer_cast<Window>(src)) return w->setDelegate(dst), true;
            if (auto t = std::dynamic_pointer_cast<TableView>(src)) return t->setDelegate(dst), true;
            if (auto f = std::dynamic_pointer_cast<TextField>(src)) return f->setDelegate(dst), true;
            if (auto tv = std::dynamic_pointer_cast<TabView>(src)) return tv->setDelegate(dst), true;
        } else if (name == "dataSource") {
            if (auto t = std::dynamic_pointer_cast<TableView>(src)) return t->setDataSource(dst), true;
        } else if (name == "initialFirstResponder") {
            auto w = std::dynamic_pointer_cast<Window>(src);
            auto v = std::dynamic_pointer_cast<View>(dst);
            // A null destination is passed on as null, but an object of the wrong type is not:
            // there v is null while dst is not, so the case falls through to false.
            if (w && (v || !dst)) return w->setInitialFirstResponder(v), true;
        } else if (name == "nextKeyView") {
            auto a = std::dynamic_pointer_cast<View>(src);
            auto b = std::dynamic_pointer_cast<View>(dst);
            if (a && (b || !dst)) return a->setNextKeyView(b), true;
        } else if (name == "menu") {
            auto p = std::dynamic_pointer_cast<PopUpButton>(src);
            auto m = std::dynamic_pointer_cast<Menu>(dst);
            // Unlike the key view outlets, this one needs a real menu and does not take null.
            if (p && m) return p->setMenu(m), true;
        } else if (name == "target") {
            if (auto c = std::dynamic_pointer_cast<Control>(src)) return c->setTarget(dst), true;
            if (auto i = std::dynamic_pointer_cast<MenuItem>(src)) return i->setTarget(dst), true;
        }
        return false;
    }

    // The source has no default, so leaving it out is an unknown id. It is resolved at once, the
    // target only in applyAction().
    bool connectAction(const pugi::xml_node& c) {
        bool ok;
        auto src = resolve(c.attribute("source").as_string(), ok);
        if (!ok) return false;
        pendingActions_.push_back({src, c.attribute("selector").as_string(), c.attribute("target").as_string("firstResponder")});
        return true;
    }

    bool applyAction(const PendingAction& p) {
        if (p.selector.empty()) return fail("an action of " + describe(p.source.get()) + " names no selector");
        auto sel = core::sel(p.selector);
        std::shared_ptr<core::Object> target;
        // For the first responder the target stays null and the selector is not checked, since no
        // fixed object is known to ask.
        if (p.target != "firstResponder") {
            bool ok;
            target = resolve(p.target, ok);
            if (!ok) return false;
            if (!target) return fail("action '" + p.selector + "' has no target (no owner given)");
            // Checked while loading, so a misspelt action fails here with its name and not at the
            // first click.
            if (!target->respondsToSelector(sel))
                return fail("unknown action '" + p.selector + "' of " + describe(target.get()));
        }
        if (auto control = std::dynamic_pointer_cast<Control>(p.source)) {
            control->setAction(sel);
            control->setTarget(target);
        } else if (auto item = std::dynamic_pointer_cast<MenuItem>(p.source)) {
            item->setAction(sel);
            item->setTarget(target);
        } else if (auto cell = std::dynamic_pointer_cast<Cell>(p.source)) {
            cell->setAction(sel);
            cell->setTarget(target);
        } else {
            // Also reached when the source is "owner" and no owner was given, because a null
            // pointer passes none of the casts.
            return fail("action '" + p.selector + "' comes from " + describe(p.source.get()) + ", which sends none");
        }
        return true;
    }

    // A Decodable is called directly. Other objects, often the owner, are asked by selector and
    // left alone if they have no such method.
    void awake(const std::shared_ptr<core::Object>& obj) {
        if (auto d = dynamic_cast<Decodable*>(obj.get())) d->awakeFromNib();
        else if (obj->respondsToSelector(core::sel("awakeFromNib"))) obj->perform(core::sel("awakeFromNib"));
    }

    std::shared_ptr<core::Object> owner_;
    InterfaceLoader::ImageResolver images_;
    // Empty as long as nothing has failed; several steps test it to notice an error deeper down.
    std::string error_;
    int count_ = 0;
    std::vector<std::shared_ptr<core::Object>> topLevel_;
    // Every initialised object, in the order in which awakeFromNib is sent.
    std::vector<std::shared_ptr<core::Object>> made_;
    std::map<std::string, std::shared_ptr<core::Object>> ids_;
    // Used only to name objects in messages. The keys are plain pointers and keep nothing alive.
    std::map<const core::Object*, std::string> classOf_;
    std::vector<PendingAction> pendingActions_;
    std::vector<std::shared_ptr<Window>> visibleWindows_;
};

}  // namespace

// Reports malformed XML with the parser's reason and offset, before an object is made.
InterfaceLoadResult InterfaceLoader::loadString(const std::string& xml, const std::shared_ptr<core::Object>& owner,
                                    ImageResolver images) {
    pugi::xml_document doc;
    // No DOCTYPE processing: entity declarations are not honoured, so nothing outside the text
    // is ever read.
    auto parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_doctype);
    if (!parsed) {
        InterfaceLoadResult r;
        r.error = std::string("the description is not well-formed XML: ") + parsed.description() + " at offset " +
                  std::to_string(parsed.offset);
        return r;
    }
    Loader loader(owner, std::move(images));
    return loader.load(doc);
}

// Reads at most kMaxFileBytes. If the caller gives no image resolver, image names are taken
// relative to the description's own directory.
InterfaceLoadResult InterfaceLoader::loadFile(const std::string& path, const std::shared_ptr<core::Object>& owner,
                                  ImageResolver images) {
    const core::FileContents file = core::readWholeFile(path, kMaxFileBytes);
    if (!file) {
        InterfaceLoadResult r;
        r.error = "cannot read the description '" + path + "': " + file.error;
        return r;
    }
    if (!images) {
        // The part before the last slash: "/app/ui/main.xml" gives "/app/ui", so the image
        // "icons/a.png" is read from "/app/ui/icons/a.png". A bare file name gives an empty
        // directory, which is replaced by "." below.
        auto dir = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
        images = [dir](const std::string& name) -> gfx::ImagePtr {
            // Absolute names and names containing ".." give no image, so a description cannot
            // point outside its directory by its path. A name like "a..b.png" is refused too.
            if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') return nullptr;
            return gfx::Image::fromFile((dir.empty() ? std::string(".") : dir) + "/" + name);
        };
    }
    return loadString(std::string(file.text()), owner, std::move(images));
}

// Looks for the description in the "ui" resources of the named bundle, or of the main bundle if
// the name is empty. A missing bundle and a missing file give the same error.
InterfaceLoadResult InterfaceLoader::loadNamed(const std::string& name, const std::shared_ptr<core::Object>& owner,
                                   const std::string& componentBundle) {
    auto bundle = componentBundle.empty() ? core::Bundle::mainBundle() : core::Bundle::bundleWithName(componentBundle);
    auto path = bundle ? bundle->pathForResource(name, "xml", "ui") : std::nullopt;
    if (!path) {
        InterfaceLoadResult r;
        r.error = "no interface description named '" + name + "'";
        return r;
    }
    return loadFile(*path, owner);
}

}  // namespace ui
