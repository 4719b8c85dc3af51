/*
 * Delivers named notifications to registered observers, either by calling a handler or by sending
 * a selector to the observer's owner. Registrations live in one list guarded by mutex_; adding and
 * removing also prune entries that are removed or whose owner has died. Posting copies the
 * matching entries under the lock and calls them after releasing it, so observers can add, remove
 * or post from within a delivery. The removed flag links the two sides, letting a removal take
 * effect on a delivery already under way.
 */
#include "core/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>

#include "NoDestroy.h"

namespace core {

namespace {
// Whether two weak links name the same object: compares ownership, not addresses, so an object
// made later at a dead object's address is another object.
bool sameObject(const std::weak_ptr<Object>& a, const std::weak_ptr<Object>& b) {
    // Neither ordering before the other means a shared control block, which holds even after the
    // object has died. Two empty links also compare equal, so callers test for a null sender
    // first.
    return !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

// One registration, shared between the list and any delivery in progress. Owner and sender are
// weak, so registering keeps neither alive.
struct NotificationCenter::Observation {
    ObservationId id;
    const Object* ownerAddress;  // identifies the owner for removal, even from its destructor
    std::weak_ptr<Object> owner;
    std::string name;
    // Kept apart from sender so that a registration whose sender has died still filters, rather
    // than starting to match every sender.
    bool filtersSender;
    std::weak_ptr<Object> sender;
    NotificationHandler handler;  // or, when empty, selector sent to the owner
    Selector selector;
    // Atomic because post reads it without the lock while another thread may be setting it.
    std::atomic<bool> removed{false};
};

NotificationCenter& NotificationCenter::defaultCenter() {
    static detail::NoDestroy<NotificationCenter> center;
    return center.get();
}

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

ObservationId NotificationCenter::addObserver(const Object* owner, std::string_view name,
                                              const std::shared_ptr<Object>& sender,
                                              NotificationHandler handler) {
    // 0 tells the caller that nothing was registered.
    if (!handler)
        return 0;
    return add(owner, name, sender, std::move(handler), Selector());
}

ObservationId NotificationCenter::addObserver(const Object* owner, Selector selector,
                                              std::string_view name,
                                              const std::shared_ptr<Object>& sender) {
    if (selector.isNull())
        return 0;
    return add(owner, name, sender, nullptr, selector);
}

ObservationId NotificationCenter::add(const Object* owner, std::string_view name,
                                      const std::shared_ptr<Object>& sender,
                                      NotificationHandler handler, Selector selector) {
    if (!owner)
        return 0;
    // The owner must already be held by a shared_ptr. Inside its own constructor the lock yields
    // null and the registration is refused.
    auto strongOwner = owner->weak_from_this().lock();
    if (!strongOwner)
        return 0;
    std::weak_ptr<Object> weakOwner = std::const_pointer_cast<Object>(strongOwner);
    auto observation = std::make_shared<Observation>();
    observation->ownerAddress = owner;
    observation->owner = std::move(weakOwner);
    observation->name = std::string(name);
    observation->filtersSender = sender != nullptr;
    observation->sender = sender;
    observation->handler = std::move(handler);
    observation->selector = selector;
    std::vector<std::shared_ptr<Observation>> dropped;  // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    prune(dropped);
    observation->id = nextId_++;
    observations_.push_back(observation);
    return observation->id;
}

// The caller must hold mutex_ and declare dropped before its lock. Destroying a handler can
// release captured objects whose destructors call back into this center, so that must wait until
// the mutex is free.
void NotificationCenter::prune(std::vector<std::shared_ptr<Observation>>& dropped) {
    // Stable, so the survivors stay in registration order, which is also the order of delivery.
    auto keep = std::stable_partition(
        observations_.begin(), observations_.end(),
        [](const std::shared_ptr<Observation>& o) { return !o->removed && !o->owner.expired(); });
    std::move(keep, observations_.end(), std::back_inserter(dropped));
    observations_.erase(keep, observations_.end());
}

void NotificationCenter::removeObserver(const Object* owner) {
    std::vector<std::shared_ptr<Observation>> dropped;
    std::lock_guard lock(mutex_);
    for (auto& o : observations_)
        if (o->ownerAddress == owner)
            o->removed = true;
    prune(dropped);
}

void NotificationCenter::removeObserver(const Object* owner, std::string_view name,
                                        const std::shared_ptr<Object>& sender) {
    std::weak_ptr<Object> weakSender = sender;
    std::vector<std::shared_ptr<Observation>> dropped;
    std::lock_guard lock(mutex_);
    for (auto& o : observations_) {
        // The name must match exactly: an empty name here removes only registrations made with an
        // empty name, not all of them.
        if (o->ownerAddress != owner || o->name != name)
            continue;
        // A null sender removes every registration of this owner and name; a given one spares
        // those that accept any sender.
        if (sender && !(o->filtersSender && sameObject(o->sender, weakSender)))
            continue;
        o->removed = true;
    }
    prune(dropped);
}

void NotificationCenter::removeObservation(ObservationId id) {
    std::vector<std::shared_ptr<Observation>> dropped;
    std::lock_guard lock(mutex_);
    for (auto& o : observations_)
        if (o->id == id)
            o->removed = true;
    prune(dropped);
}

void NotificationCenter::post(std::string_view name, const std::shared_ptr<Object>& sender,
                              Dictionary userInfo) {
    post(core::make<Notification>(std::string(name), sender, std::move(userInfo)));
}

void NotificationCenter::post(const std::shared_ptr<Notification>& posted) {
    if (!posted)
        return;
    const Notification& notification = *posted;
    std::weak_ptr<Object> weakSender = notification.sender;
    std::vector<std::shared_ptr<Observation>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& o : observations_) {
            if (o->removed)
                continue;
            // An empty registered name matches every notification.
            if (!o->name.empty() && o->name != notification.name)
                continue;
            // A notification without a sender never reaches an observer that filters by sender.
            if (o->filtersSender && (!notification.sender || !sameObject(o->sender, weakSender)))
                continue;
            matching.push_back(o);
        }
    }
    // Runs without the mutex. Observers added from here on are not in this copy and miss this
    // notification.
    for (const auto& o : matching) {
        // Checked again because an earlier observer in this loop, or another thread, may have
        // removed this one since the copy was made.
        if (o->removed)
            continue;
        // The strong reference keeps the owner alive for the whole call, even if the handler drops
        // the last other one.
        auto owner = o->owner.lock();
        if (!owner)
            continue;
        if (o->handler)
            o->handler(notification);
        else
            owner->perform(o->selector, Value(posted));
    }
}

std::size_t NotificationCenter::observationCount() const {
    std::lock_guard lock(mutex_);
    return std::size_t(std::count_if(observations_.begin(), observations_.end(), [](const auto& o) {
        // Entries with dead owners stay in the list until the next add or remove, so they are
        // filtered out here.
        return !o->removed && !o->owner.expired();
    }));
}

}  // namespace core
