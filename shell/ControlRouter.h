#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UiControl.h"

namespace omni {

// How a route matches a control name.
struct NameRule {
    enum class Kind { Exact, Indexed };
    Kind kind = Kind::Exact;
    std::string text;
    bool caseSensitive = false;

    // The whole name, without regard to case.
    static NameRule Exact(std::string name) { return {Kind::Exact, std::move(name), false}; }
    // The whole name, exactly as written.
    static NameRule ExactCase(std::string name) { return {Kind::Exact, std::move(name), true}; }
    // The name's part up to and including its last "_", without regard to
    // case; the rest is the index.
    static NameRule Indexed(std::string prefix) {
        return {Kind::Indexed, std::move(prefix), false};
    }
};

// What a route's action is given.
struct RouteHit {
    std::string_view name;
    int index = 0;  // an indexed rule's index; 0 for an exact rule
    UiControl* sender = nullptr;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

using RouteAction = std::function<void(const RouteHit&)>;

// The passes of one dispatch, in the order they run.
enum class RoutePass { Indexed, Exact, Also };

// A table from (type, name rule) to action.
//
// Contract: Dispatch runs the passes in order; in each pass the first route
// of the type whose rule matches the name runs (routes keep the order they
// were added in), so one name can run one route per pass and no more. By
// default an indexed rule is in the indexed pass and an exact rule in the
// exact pass; a route added to the "also" pass runs besides those. A name
// without "_" has no indexed form.
class ControlRouter {
public:
    void Add(NotifyType type, NameRule rule, RouteAction action);
    void Add(NotifyType type, NameRule rule, RoutePass pass, RouteAction action);

    // The number of actions that ran.
    int Dispatch(NotifyType type, const RouteHit& hit) const;

private:
    struct Route {
        NameRule rule;
        RoutePass pass;
        RouteAction action;
    };
    std::map<NotifyType, std::vector<Route>> routes_;
};

}  // namespace omni
