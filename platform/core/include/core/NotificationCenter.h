#pragma once
// core::NotificationCenter: synchronous broadcast of named notifications.
//
// - post() calls, on the posting thread and before it returns, every observation of that name
//   (and of that sender, where the observation names one) in the order they were added.
// - An observation belongs to an owner, held weakly: the centre never keeps an observer alive,
//   and an observation whose owner has gone is skipped and forgotten. The owner is held strongly
//   while its handler runs.
// - Observations added during a delivery are not called for that notification; observations
//   removed during a delivery are not called from then on, in that delivery or any other.
// - A sender filter matches that very object only, never another object made later at the same
//   address; once the sender has gone the observation matches nothing.
// - Thread-safe; handlers run without the centre's lock held.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"

namespace core {

// An Object, so that an observation by selector can hand it over as the argument.
struct Notification : Object {
    Notification(std::string name, std::shared_ptr<Object> sender, Dictionary userInfo)
        : name(std::move(name)), sender(std::move(sender)), userInfo(std::move(userInfo)) {}

    std::string name;
    std::shared_ptr<Object> sender;  // null when posted without one
    Dictionary userInfo;
};

using NotificationHandler = std::function<void(const Notification&)>;
using ObservationId = std::uint64_t;

class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Observes name (every name when empty) from sender (any sender when null) for owner, which
    // must already be owned by a shared_ptr (call this from init() or later, not a constructor).
    // Answers 0, adding nothing, for an owner without an owning shared_ptr.
    ObservationId addObserver(const Object* owner, std::string_view name,
                              const std::shared_ptr<Object>& sender, NotificationHandler handler);
    ObservationId addObserver(const Object* owner, std::string_view name,
                              NotificationHandler handler) {
        return addObserver(owner, name, nullptr, std::move(handler));
    }
    // The same, sending selector to owner with the notification (a std::shared_ptr<Notification>
    // in the Value) as the argument.
    ObservationId addObserver(const Object* owner, Selector selector, std::string_view name,
                              const std::shared_ptr<Object>& sender = nullptr);
    template <typename T>
    ObservationId addObserver(const std::shared_ptr<T>& owner, std::string_view name,
                              const std::shared_ptr<Object>& sender, NotificationHandler handler) {
        return addObserver(static_cast<const Object*>(owner.get()), name, sender,
                           std::move(handler));
    }
    template <typename T>
    ObservationId addObserver(const std::shared_ptr<T>& owner, std::string_view name,
                              NotificationHandler handler) {
        return addObserver(static_cast<const Object*>(owner.get()), name, nullptr,
                           std::move(handler));
    }

    // Removes every observation of owner; with a name, only those of that name; with a sender as
    // well, only those filtered on that sender. Safe from owner's destructor.
    void removeObserver(const Object* owner);
    void removeObserver(const Object* owner, std::string_view name,
                        const std::shared_ptr<Object>& sender = nullptr);
    template <typename T>
    void removeObserver(const std::shared_ptr<T>& owner) {
        removeObserver(static_cast<const Object*>(owner.get()));
    }
    void removeObservation(ObservationId id);

    void post(const std::shared_ptr<Notification>& notification);
    void post(std::string_view name, const std::shared_ptr<Object>& sender = nullptr,
              Dictionary userInfo = {});

    // Live observations (those whose owner still exists).
    std::size_t observationCount() const;

private:
    struct Observation;
    ObservationId add(const Object* owner, std::string_view name,
                      const std::shared_ptr<Object>& sender, NotificationHandler handler,
                      Selector selector);
    // Moves the removed observations and those of dead owners out, for the caller to destroy once
    // it has let go of the lock: a handler's captures may run destructors that call back in.
    void prune(std::vector<std::shared_ptr<Observation>>& dropped);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Observation>> observations_;
    ObservationId nextId_ = 1;
};

}  // namespace core
