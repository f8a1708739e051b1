/*
 * Keeps each notification type's routes in the order they were added and dispatches a named event
 * in three passes: indexed, then exact, then "also". In each pass only the first matching route
 * runs, so one event runs zero to three actions. An indexed rule compares its text with the prefix
 * from SplitControlName and passes that name's index on. An exact rule compares the whole name and
 * passes index 0.
 */
#include "shell/ControlRouter.h"

#include <optional>

#include "platform/ControlName.h"

namespace omni {

void ControlRouter::Add(NotifyType type, NameRule rule, RouteAction action) {
    const RoutePass pass =
        rule.kind == NameRule::Kind::Indexed ? RoutePass::Indexed : RoutePass::Exact;
    Add(type, std::move(rule), pass, std::move(action));
}

void ControlRouter::Add(NotifyType type, NameRule rule, RoutePass pass, RouteAction action) {
    routes_[type].push_back({std::move(rule), pass, std::move(action)});
}

int ControlRouter::Dispatch(NotifyType type, const RouteHit& hit) const {
    auto it = routes_.find(type);
    if (it == routes_.end()) return 0;
    // Split once for all passes; a name that cannot be split leaves split empty, so no indexed
    // rule can match it.
    const std::optional<SplitName> split = SplitControlName(hit.name);
    int ran = 0;
    for (RoutePass pass : {RoutePass::Indexed, RoutePass::Exact, RoutePass::Also}) {
        for (const Route& route : it->second) {
            if (route.pass != pass) continue;
            const NameRule& rule = route.rule;
            // A fresh copy per route, so one route's index never reaches another route's action.
            RouteHit matched = hit;
            bool matches = false;
            if (rule.kind == NameRule::Kind::Indexed) {
                matches = split && NameEquals(split->prefix, rule.text);
                if (matches) matched.index = split->index;
            } else {
                matches =
                    rule.caseSensitive ? hit.name == rule.text : NameEquals(hit.name, rule.text);
                matched.index = 0;
            }
            if (!matches) continue;
            route.action(matched);
            ++ran;
            // Leaves only this pass; the outer loop still tries the later passes.
            break;
        }
    }
    return ran;
}

}  // namespace omni
