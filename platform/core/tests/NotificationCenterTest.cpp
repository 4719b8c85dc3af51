/*
 * Exercises a notification center that delivers posts, by name and optional sender, to handlers
 * tied to an owning object. The fixture holds one center and one shared log; its observers append
 * to that log, so a test registers, posts and compares the whole list to see both who was called
 * and in what order. Owners are not kept alive by the center, so several tests destroy them before
 * or during a post. Later tests cover registration by selector, posting from two threads and
 * handlers that call back into the center while being dropped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/NotificationCenter.h"
#include "core/Object.h"

using core::Notification;
using core::NotificationCenter;
using core::Object;

namespace {

// Observers log "<tag>:<notification name>" into a shared list, so order across observers shows.
struct Observer : Object {
    Observer(std::string tag, std::shared_ptr<std::vector<std::string>> log)
        : tag_(std::move(tag)), log_(std::move(log)) {}
    // Goes through center_, which is null until the fixture's observer() sets it after
    // construction, so an Observer made any other way would crash here.
    ~Observer() override { center_->removeObserver(this); }

    void observe(std::string_view name, const std::shared_ptr<Object>& sender = nullptr) {
        // The handler captures a bare this, so the registration does not extend the observer's
        // life; it relies on the center skipping it once the owner has died.
        center_->addObserver(this, name, sender,
                            [this](const Notification& n) { log_->push_back(tag_ + ":" + n.name); });
    }

    std::string tag_;
    std::shared_ptr<std::vector<std::string>> log_;
    NotificationCenter* center_ = nullptr;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    std::shared_ptr<Observer> observer(std::string tag) {
        auto o = core::make<Observer>(std::move(tag), log_);
        o->center_ = &center_;
        return o;
    }
    using Log = std::vector<std::string>;
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
    // Tests hold observers as locals, which die before the fixture's members, so center_ still
    // exists when their destructors call it.
    NotificationCenter center_;
};

}  // namespace

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderByName) {
    auto a = observer("a"), b = observer("b"), c = observer("c");
    b->observe("Changed");
    a->observe("Changed");
    c->observe("Other");
    // With this, a holds two observations that match Changed and is called once for each, so it
    // appears twice in the log after b.
    a->observe("");  // every name
    center_.post("Changed");
    center_.post("Other");
    EXPECT_EQ(*log_, (Log{"b:Changed", "a:Changed", "a:Changed", "c:Other", "a:Other"}));
}

TEST_F(NotificationCenterTest, SenderFilterMatchesThatObjectOnly) {
    auto o = observer("o");
    auto mine = core::make<Object>();
    auto other = core::make<Object>();
    o->observe("Changed", mine);
    center_.post("Changed", other);
    center_.post("Changed");
    center_.post("Changed", mine);
    EXPECT_EQ(*log_, (Log{"o:Changed"}));

    // Once the sender has gone, nothing matches the filter, not even an object that reuses its
    // storage.
    mine.reset();
    // Eight fresh objects give the allocator several chances to hand out the address that mine
    // had.
    for (int i = 0; i < 8; ++i)
        center_.post("Changed", core::make<Object>());
    EXPECT_EQ(log_->size(), 1u);
}

TEST_F(NotificationCenterTest, ObserverIsNotKeptAliveAndIsSkippedOnceGone) {
    auto a = observer("a");
    std::weak_ptr<Observer> weak = a;
    // An owner that never removes itself: the centre must not call into it after it died.
    struct Careless : Object {};
    auto careless = core::make<Careless>();
    bool calledDead = false;
    std::weak_ptr<Careless> carelessWeak = careless;
    center_.addObserver(careless.get(), "Changed", [&](const Notification&) {
        calledDead = carelessWeak.expired();
        log_->push_back("careless");
    });
    a->observe("Changed");
    EXPECT_EQ(center_.observationCount(), 2u);

    a.reset();
    careless.reset();
    EXPECT_TRUE(weak.expired());
    // a took its own entry out in its destructor, but careless left one behind; after this post
    // the count must be 0, so a dead owner's entry does not linger.
    center_.post("Changed");
    EXPECT_TRUE(log_->empty());
    EXPECT_FALSE(calledDead);
    EXPECT_EQ(center_.observationCount(), 0u);
}

TEST_F(NotificationCenterTest, AddAndRemoveDuringDelivery) {
    auto a = observer("a"), b = observer("b"), c = observer("c"), late = observer("late");
    std::shared_ptr<Observer> doomed = observer("doomed");
    // The order is a, b, doomed, c. On the first post this handler drops b and doomed before their
    // turn, so only c follows. On the second, removing b and resetting doomed change nothing, and
    // late logs once: its first observation is live, while the one added during this post waits.
    center_.addObserver(a.get(), "Changed", [&](const Notification&) {
        log_->push_back("a");
        late->observe("Changed");        // not called for this post
        center_.removeObserver(b.get());  // removed: not called from now on
        doomed.reset();                  // destroyed mid-delivery
    });
    b->observe("Changed");
    doomed->observe("Changed");
    c->observe("Changed");
    center_.post("Changed");
    EXPECT_EQ(*log_, (Log{"a", "c:Changed"}));
    log_->clear();
    center_.post("Changed");
    EXPECT_EQ(*log_, (Log{"a", "c:Changed", "late:Changed"}));
}

TEST_F(NotificationCenterTest, RemovalByOwnerNameAndSender) {
    auto o = observer("o");
    auto s1 = core::make<Object>(), s2 = core::make<Object>();
    o->observe("A");
    o->observe("A", s1);
    o->observe("A", s2);
    o->observe("B");
    // Takes out just the s1 observation. The post from s1 then reaches the unfiltered one, and the
    // post from s2 reaches the unfiltered and the s2 ones, which makes three entries.
    center_.removeObserver(o.get(), "A", s1);
    center_.post("A", s1);
    center_.post("A", s2);
    EXPECT_EQ(*log_, (Log{"o:A", "o:A", "o:A"}));  // unfiltered + unfiltered + s2
    log_->clear();
    center_.removeObserver(o.get(), "A");
    center_.post("A", s2);
    center_.post("B");
    EXPECT_EQ(*log_, (Log{"o:B"}));
    center_.removeObserver(o.get());
    EXPECT_EQ(center_.observationCount(), 0u);
}

TEST_F(NotificationCenterTest, UserInfoAndSenderReachTheHandler) {
    auto o = observer("o");
    auto sender = core::make<Object>();
    std::string seen;
    center_.addObserver(o.get(), "Progress", [&](const Notification& n) {
        seen = n.sender == sender && n.userInfo["percent"] == core::Value(40) ? "ok" : "wrong";
    });
    center_.post("Progress", sender, core::Dictionary{{"percent", 40}});
    EXPECT_EQ(seen, "ok");
}

TEST_F(NotificationCenterTest, OwnerWithoutSharedOwnershipIsRefused) {
    // An object on the stack has no shared_ptr behind it, so no weak reference could tell the
    // center when it dies; 0 is the answer for a refused registration.
    Object onStack;
    EXPECT_EQ(center_.addObserver(&onStack, "X", [](const Notification&) {}), 0u);
    EXPECT_EQ(center_.observationCount(), 0u);
}

TEST_F(NotificationCenterTest, ObservationBySelectorReceivesTheNotification) {
    struct Skinned : Object {
        const core::SelectorTable& selectorTable() const override {
            static const core::SelectorTable table(
                Object::selectorTable(),
                {{core::sel("handleSkinChanged:"), core::method<&Skinned::handleSkinChanged>()}});
            return table;
        }
        void handleSkinChanged(std::shared_ptr<Notification> n) {
            // A null notification is recorded as a text value, so it shows as a mismatch instead
            // of a crash.
            received_.push_back(n ? n->userInfo["skin"] : core::Value("no notification"));
        }
        std::vector<core::Value> received_;
    };
    auto view = core::make<Skinned>();
    auto unanswered = core::make<Object>();  // answers no selector: posting must do nothing to it
    EXPECT_NE(center_.addObserver(view.get(), core::sel("handleSkinChanged:"), "XKSkinChangeSkin"),
              0u);
    center_.addObserver(unanswered.get(), core::sel("handleSkinChanged:"), "XKSkinChangeSkin");
    center_.post("XKSkinChangeSkin", nullptr, core::Dictionary{{"skin", "dark"}});
    EXPECT_EQ(view->received_, (std::vector<core::Value>{core::Value("dark")}));
}

TEST_F(NotificationCenterTest, PostingFromThreadsWhileObserversComeAndGo) {
    // Observers are made and destroyed on this thread while two threads post; no handler may run
    // for a destroyed observer, and every post finds the long-lived observer.
    struct Counter : Object {
        std::atomic<int> calls_{0};
        // The flag lives in its own allocation, and the handler holds a copy of the pointer, so it
        // can be read after the Counter is gone.
        std::shared_ptr<std::atomic<bool>> dead_ = std::make_shared<std::atomic<bool>>(false);
        ~Counter() override { *dead_ = true; }
    };
    auto steady = core::make<Counter>();
    // Registered before the threads start, so all 2 * 2000 = 4000 posts must reach it.
    center_.addObserver(steady.get(), "Tick",
                       [raw = steady.get()](const Notification&) { ++raw->calls_; });
    std::atomic<bool> calledDead{false};
    constexpr int kPosts = 2000;
    auto poster = [&] {
        for (int i = 0; i < kPosts; ++i)
            center_.post("Tick");
    };
    std::thread a(poster), b(poster);
    for (int i = 0; i < 300; ++i) {
        auto c = core::make<Counter>();
        center_.addObserver(c.get(), "Tick",
                           [raw = c.get(), dead = c->dead_, &calledDead](const Notification&) {
                               if (*dead)
                                   calledDead = true;
                               ++raw->calls_;
                           });
        // Odd rounds remove the observation first; even rounds let c die while still registered,
        // so both ways of leaving race with the posts.
        if (i % 2)
            center_.removeObserver(c.get());
    }
    a.join();
    b.join();
    EXPECT_FALSE(calledDead);
    EXPECT_EQ(steady->calls_, 2 * kPosts);
}

TEST_F(NotificationCenterTest, HandlerCapturesMayCallBackInWhenTheyAreDestroyed) {
    // The handler holds the only link to a helper whose destructor removes the helper's own
    // observations: dropping the observation must not deadlock or corrupt the list.
    struct Helper : Object {
        NotificationCenter* center_ = nullptr;
        ~Helper() override { center_->removeObserver(this); }
    };
    auto o = observer("o");
    auto helper = core::make<Helper>();
    helper->center_ = &center_;
    center_.addObserver(helper.get(), "Other", [](const Notification&) {});
    // Moving helper in leaves the stored handler as its owner, so the helper lives until that
    // observation is dropped.
    center_.addObserver(o.get(), "Changed", [h = std::move(helper)](const Notification&) {});
    o->observe("Changed");
    // Drops both of o's observations; destroying the first handler destroys helper, whose
    // destructor enters removeObserver again and takes out Other. All three are gone by the count.
    center_.removeObserver(o.get());
    EXPECT_EQ(center_.observationCount(), 0u);
    center_.post("Changed");
    EXPECT_TRUE(log_->empty());
}
