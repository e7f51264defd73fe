/*
 * Delivers named notifications synchronously to handlers kept in one shared state. A center owns
 * that state, while each token holds a weak reference to it and an id, so a token that outlives
 * its center simply has nothing left to remove. Posting first collects the matching handlers, then
 * calls them one by one, looking each id up again just before its call.
 */
#include "platform/NotificationCenter.h"

#include <vector>

namespace tavrine {

struct NotificationCenterState {
    struct Observer {
        uint64_t id;
        std::string name;
        const void* object;
        // Shared with the snapshot of a running post, so erasing an observer during its own call
        // does not destroy the function being executed.
        std::shared_ptr<NotificationHandler> handler;
    };
    std::vector<Observer> observers;
    // Starts at 1 because 0 is the id of an empty or moved-from token and must match no observer.
    uint64_t nextId = 1;

    // An unknown id changes nothing. Erasing keeps the order of the others, which is the order
    // they are called in.
    void remove(uint64_t id) {
        for (auto it = observers.begin(); it != observers.end(); ++it) {
            if (it->id == id) {
                observers.erase(it);
                return;
            }
        }
    }
    bool contains(uint64_t id) const {
        for (const auto& o : observers)
            if (o.id == id)
                return true;
        return false;
    }
};

std::optional<int64_t> Notification::intValue(const std::string& key) const {
    auto it = userInfo.find(key);
    // A missing key and a value of the other type both give nullopt; nothing is converted, so the
    // text "5" is not read as 5.
    if (it == userInfo.end() || !std::holds_alternative<int64_t>(it->second))
        return std::nullopt;
    return std::get<int64_t>(it->second);
}

std::optional<std::string> Notification::stringValue(const std::string& key) const {
    auto it = userInfo.find(key);
    if (it == userInfo.end() || !std::holds_alternative<std::string>(it->second))
        return std::nullopt;
    return std::get<std::string>(it->second);
}

ObserverToken::ObserverToken(std::weak_ptr<NotificationCenterState> state, uint64_t id)
    : state_(std::move(state)), id_(id) {}

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : state_(std::move(other.state_)), id_(other.id_) {
    other.id_ = 0;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        // Ends the observation held so far; otherwise its handler would stay registered with no
        // token able to remove it.
        remove();
        state_ = std::move(other.state_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

ObserverToken::~ObserverToken() {
    remove();
}

void ObserverToken::remove() {
    // The state is let go afterwards, so a second call, or the destructor after a call, does
    // nothing.
    if (auto state = state_.lock())
        state->remove(id_);
    state_.reset();
    id_ = 0;
}

bool ObserverToken::isActive() const {
    auto state = state_.lock();
    return state && state->contains(id_);
}

NotificationCenter::NotificationCenter() : state_(std::make_shared<NotificationCenterState>()) {}

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

ObserverToken NotificationCenter::addObserver(const std::string& name, NotificationHandler handler,
                                              const void* object) {
    uint64_t id = state_->nextId++;
    state_->observers.push_back(
        {id, name, object, std::make_shared<NotificationHandler>(std::move(handler))});
    return ObserverToken(state_, id);
}

void NotificationCenter::post(const std::string& name, const void* object, const UserInfo& userInfo) {
    post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const Notification& notification) {
    // Work on a snapshot: observers may add or remove observers while being called. The state is held
    // alive for the whole post in case an observer destroys the center's last other owner.
    auto state = state_;
    std::vector<std::pair<uint64_t, std::shared_ptr<NotificationHandler>>> targets;
    for (const auto& o : state->observers) {
        // An observer with a sender filter does not hear a post whose object is null.
        if (o.name == notification.name && (o.object == nullptr || o.object == notification.object))
            targets.emplace_back(o.id, o.handler);
    }
    for (auto& [id, handler] : targets) {
        // Skips an observer that an earlier handler of this post removed. One added meanwhile is
        // not among the targets and first hears the next post.
        if (state->contains(id))
            (*handler)(notification);
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    size_t n = 0;
    for (const auto& o : state_->observers)
        if (o.name == name)
            ++n;
    return n;
}

} // namespace tavrine
