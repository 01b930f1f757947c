#pragma once
// A static multicast list of (component, method) callbacks. Subscribing and
// unsubscribing swap in a new list with compare-and-swap, so a broadcast
// always walks a complete snapshot, even one that unsubscribes its caller.
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

template <class... Args>
class StaticEvent {
public:
    template <class C>
    void subscribe(C& target, void (C::*method)(Args...)) {
        Handler h = make(target, method);
        update([&](List& list) { list.push_back(h); });
    }

    // Removes the last subscription equal to (target, method); none: nothing.
    template <class C>
    void unsubscribe(C& target, void (C::*method)(Args...)) {
        Handler h = make(target, method);
        update([&](List& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                if (it->same(h)) {
                    list.erase(std::next(it).base());
                    return;
                }
        });
    }

    // Calls every subscriber in the order they subscribed; a subscriber whose
    // component is gone is skipped.
    void invoke(Args... args) const {
        auto snapshot = handlers_.load();
        if (!snapshot) return;
        for (const Handler& h : *snapshot)
            if (engine::Component* c = h.target.get_component()) h.call(*c, args...);
    }

    std::size_t size() const {
        auto snapshot = handlers_.load();
        return snapshot ? snapshot->size() : 0;
    }
    void clear() { handlers_.store(nullptr); }

private:
    using Key = std::array<unsigned char, sizeof(void (engine::Component::*)()) * 2>;
    struct Handler {
        engine::Ref<engine::Component> target;
        std::type_index type = typeid(void);
        Key key{};
        std::function<void(engine::Component&, Args...)> call;
        bool same(const Handler& o) const { return target == o.target && type == o.type && key == o.key; }
    };
    using List = std::vector<Handler>;

    template <class C>
    static Handler make(C& target, void (C::*method)(Args...)) {
        static_assert(sizeof(method) <= sizeof(Key));
        Handler h;
        h.target = &target;
        h.type = typeid(C);
        std::memcpy(h.key.data(), &method, sizeof(method));
        h.call = [method](engine::Component& c, Args... a) { (static_cast<C&>(c).*method)(a...); };
        return h;
    }

    template <class Edit>
    void update(Edit edit) {
        auto current = handlers_.load();
        for (;;) {
            auto next = std::make_shared<List>(current ? *current : List{});
            edit(*next);
            std::shared_ptr<const List> desired = std::move(next);
            if (handlers_.compare_exchange_weak(current, desired)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> handlers_;
};
