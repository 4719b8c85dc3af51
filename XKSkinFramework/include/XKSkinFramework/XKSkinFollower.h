#pragma once
// XKSkinFollower<Base>: what makes an object follow the skin. A skinned class joins with one line,
// deriving from it in place of its platform class, and overrides handleSkinChanged():
//
//     class XKSliderCell : public XKSkinFollower<ui::SliderCell> {
//         void handleSkinChanged(const core::Notification& n) override;  // load images, redraw
//     };
//
// It brings the skin key and the table of images by short key (skinKey_, skins_), the entry of
// the skin-change selector in the selector table (the skin calls it by name when the object
// announces itself), the observation of XKSkinChangeSkin, the announcement with
// XKSkinControlIsCreated, and the removal of the observation in the destructor. The class says
// only when it observes and announces (prepareObserverForNotice(), notifyControlIsCreated(), both
// at once with follow(), or followWithCoder() when read from a description), because the skinned
// classes differ there: some follow from their initializer, some only once their keys are set.
//
// A base rather than a member, because the skin answers an announcement by sending the selector
// to the announced object itself: the entry has to be in that object's own selector table, and
// only a class between the platform class and the skinned one can put it there for every class
// without each repeating it. Base must be a core::Object.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "XKSkinFramework/XKSkinConstants.h"
#include "core/NotificationCenter.h"
#include "gfx/Color.h"
#include "gfx/Image.h"

class XKSkin;
class XKSkinInfo;

// Short key ("_LEFT_NORMAL", "icon") to the skin's own image.
using XKSkinTable = std::map<std::string, gfx::ImagePtr>;

namespace xkskin {

// Observes XKSkinChangeSkin from anyone for owner with the skin-change selector.
void observe(const core::Object& owner);
// Announces owner with XKSkinControlIsCreated; a loaded skin answers inside this call.
void announce(core::Object& owner);

// What a skin notification carries.
std::shared_ptr<XKSkinInfo> infoOf(const core::Notification& n);
std::shared_ptr<XKSkin> skinOf(const core::Notification& n);
std::optional<gfx::Color> colorOf(const core::Notification& n, std::uint32_t id);
gfx::ImagePtr imageOf(const core::Notification& n, const std::string& identifier);

// Looks identifier up and, when the skin has it, stores it under shortKey; answers whether it did.
bool load(XKSkinTable& table, const XKSkinInfo* info, const std::string& identifier, const std::string& shortKey);

inline gfx::ImagePtr entry(const std::optional<XKSkinTable>& table, const std::string& key) {
    if (!table) return nullptr;
    auto it = table->find(key);
    return it == table->end() ? nullptr : it->second;
}

inline bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace xkskin

template <class Base>
class XKSkinFollower : public Base {
public:
    using Base::Base;
    // A copy takes the key and the table but does not observe: it follows once it says so.
    XKSkinFollower(const XKSkinFollower& other) : Base(other), skinKey_(other.skinKey_), skins_(other.skins_) {}
    XKSkinFollower& operator=(const XKSkinFollower&) = delete;
    ~XKSkinFollower() override { core::NotificationCenter::defaultCenter().removeObserver(this); }

    // Observes the skin; later calls add nothing, so that no object handles a change twice.
    void prepareObserverForNotice() {
        if (observing_) return;
        xkskin::observe(*this);
        observing_ = true;
    }
    // Announces the object; a loaded skin calls handleSkinChanged() before this returns.
    virtual void notifyControlIsCreated() { xkskin::announce(*this); }
    // Observe, then announce.
    void follow() {
        prepareObserverForNotice();
        notifyControlIsCreated();
    }
    // The steps of an object read from a description after its platform part: the archived skin
    // key (the next extra value, when it is a text), then observe and announce.
    template <class Coder>
    void followWithCoder(Coder& coder) {
        const core::Value key = coder.decodeObject();
        if (const std::string* text = key.string()) skinKey_ = *text;
        follow();
    }
    // The archive side of followWithCoder(): the skin key as the next extra value, when there is one.
    template <class Coder>
    void encodeSkinKey(Coder& coder) const {
        if (skinKey_) coder.addExtra(core::Value(*skinKey_));
    }

    // The skin changed (or answered an announcement): rebuild the images and colours, redraw.
    virtual void handleSkinChanged(const core::Notification& n) { (void)n; }

    // Nil keeps the old key; nothing is rebuilt until the next skin change or announcement (a
    // class that takes the skin as soon as it has a key announces in its override).
    virtual void setSkinKey(const std::optional<std::string>& key) {
        if (key) skinKey_ = *key;
    }
    const std::optional<std::string>& skinKey() const { return skinKey_; }
    const std::optional<XKSkinTable>& skins() const { return skins_; }

    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(Base::selectorTable(), {
            {core::sel(XKSkinChangedSelectorName), core::method<&XKSkinFollower::skinChangedSelector>()},
        });
        return table;
    }

protected:
    static std::shared_ptr<XKSkinInfo> skinInfoOf(const core::Notification& n) { return xkskin::infoOf(n); }
    static std::shared_ptr<XKSkin> skinOf(const core::Notification& n) { return xkskin::skinOf(n); }
    static gfx::ImagePtr skinImage(const core::Notification& n, const std::string& identifier) {
        return xkskin::imageOf(n, identifier);
    }
    static std::optional<gfx::Color> skinColor(const core::Notification& n, std::uint32_t id) {
        return xkskin::colorOf(n, id);
    }

    std::optional<std::string> skinKey_;
    std::optional<XKSkinTable> skins_;

private:
    void skinChangedSelector(const std::shared_ptr<core::Notification>& n) {
        if (n) handleSkinChanged(*n);
    }

    bool observing_ = false;
};
