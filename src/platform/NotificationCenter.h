#pragma once
// Windows tell each other about model changes by name. Observers run synchronously on the posting
// thread, in registration order; an observer removed while a post is running is not called again.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tavrine {

using UserInfoValue = std::variant<int64_t, std::string>;
using UserInfo = std::map<std::string, UserInfoValue>;

struct Notification {
    std::string name;
    const void* object = nullptr;
    UserInfo userInfo;

    std::optional<int64_t> intValue(const std::string& key) const;
    std::optional<std::string> stringValue(const std::string& key) const;
};

using NotificationHandler = std::function<void(const Notification&)>;

struct NotificationCenterState;

// Ends its observation when destroyed or when remove() is called. Move-only.
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(std::weak_ptr<NotificationCenterState> state, uint64_t id);
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    void remove();
    bool isActive() const;

private:
    std::weak_ptr<NotificationCenterState> state_;
    uint64_t id_ = 0;
};

class NotificationCenter {
public:
    NotificationCenter();

    // The program's own center, shared by every window.
    static NotificationCenter& defaultCenter();

    // `object` filters by sender when non-null.
    [[nodiscard]] ObserverToken addObserver(const std::string& name, NotificationHandler handler,
                                            const void* object = nullptr);
    void post(const std::string& name, const void* object = nullptr, const UserInfo& userInfo = {});
    void post(const Notification& notification);

    size_t observerCount(const std::string& name) const;

private:
    std::shared_ptr<NotificationCenterState> state_;
};

} // namespace tavrine
