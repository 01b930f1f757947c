/*
 * Turns click bindings in JSON into checked pointers and runs them when a button is clicked.
 * Decoding looks up the component type and operation and fits the argument to it, so click() has
 * only the target and its component left to find. A binding checked outside a build is kept, and
 * later decodes of it resolve just the target.
 */
#include "engine/ui/button.h"
#include "engine/core/operations.h"

#include <array>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// A binding's argument as written; a whole number goes to an operation taking a float as one.
bool read_argument(const Node& binding, const Node& v, const OpInfo& op, DecodeContext& c, Arg* out) {
    if (v.is_string()) {
        *out = std::string(v.as_string());
    } else if (v.is_bool()) {
        *out = v.as_bool();
    } else if (v.is_int() && op.arg != ArgKind::real) {
        // The bounds passed to decode_int are those of a 32-bit int, which the cast below relies
        // on.
        std::int64_t i = 0;
        if (!detail::decode_int(v, c, INT32_MIN, INT32_MAX, &i)) return false;
        *out = static_cast<int>(i);
    } else if (v.is_number()) {
        // 2.5 comes here for any operation, 2 only for one that takes a float.
        float f = 0;
        if (!detail::decode_float(v, c, &f)) return false;
        *out = f;
    } else {
        // Arrays and objects end here; decode treats a null argument as none and does not call
        // this for it.
        c.fail(binding, "the argument must be a string, number or bool");
        return false;
    }
    return true;
}
}  // namespace

// A null `out` means check only: the same errors are reported but no binding is written. On the
// first, full check `out` is written last, so a failure there leaves it as it was.
bool Codec<ClickBinding>::decode(const Node& n, DecodeContext& c, void* out) {
    auto* binding = static_cast<ClickBinding*>(out);
    if (const auto* checked = c.kept<ClickBinding>()) {
        // Checked already: only the target differs from one build to the next.
        if (!binding) return c.resolve_holder(n, *checked->component, nullptr);
        // These three come from the kept copy; the node is used again only to resolve the target.
        binding->component = checked->component;
        binding->operation = checked->operation;
        binding->argument = checked->argument;
        return c.resolve_holder(n, *checked->component, &binding->target);
    }
    if (!n.is_object()) {
        c.fail(n, "expected a click binding {target, component, operation, argument}");
        return false;
    }
    static constexpr std::array<std::string_view, 4> keys = {"target", "component", "operation", "argument"};
    const auto [values, unknown] = pick_members(n.json(), keys);
    if (unknown) {
        c.fail(n, "unknown key '" + std::string(unknown->key) + "' in a click binding");
        return false;
    }
    // The names follow the order of `keys` above, so the two must change together.
    const auto [target, component, operation, a] = values;
    if (!target || !component || !operation || !Node(*target).is_string() || !Node(*component).is_string() ||
        !Node(*operation).is_string()) {
        c.fail(n, "a click binding needs \"target\", \"component\" and \"operation\" strings");
        return false;
    }
    const std::string_view type_name = Node(*component).as_string();
    const TypeInfo* type = Registry::instance().find(type_name);
    if (!type) {
        c.fail(n, "unknown component type '" + std::string(type_name) + "'");
        return false;
    }
    // Found by name alone for now: read_argument needs an operation's argument kind to choose
    // between int and float.
    const OpInfo* op = type->op(Node(*operation).as_string());
    if (!op) {
        c.fail(n, std::string(type_name) + " has no operation '" + std::string(Node(*operation).as_string()) + "'");
        return false;
    }
    // With the argument missing or null, `arg` keeps its default, index 0, which the check below
    // takes as no argument.
    Arg arg;
    if (a && !Node(*a).is_null() && !read_argument(n, Node(*a), *op, c, &arg)) return false;
    op = type->op(op->name, arg);  // the form that takes this argument
    bool ok = true;
    Arg coerced = detail::coerce(arg, op->arg, &ok);
    // The index test refuses an argument given to an operation that takes none, whatever coerce
    // made of it.
    if (!ok || (op->arg == ArgKind::none && arg.index() != 0)) {
        c.fail(n, std::string(type_name) + "." + op->name + " takes " + std::string(arg_kind_name(op->arg)) + ", not " +
               arg_to_string(arg));
        return false;
    }
    ClickBinding made{ObjectRef(), type, op, std::move(coerced)};
    // Even a check without `out` resolves the target, so a bad one is reported then; null only
    // says not to store it.
    if (!c.resolve_holder(Node(*target), *type, binding ? &made.target : nullptr)) return false;
    // Must stay ahead of the move below, which takes the contents of `made`.
    if (!c.building()) c.keep(made);
    if (binding) *binding = std::move(made);
    return true;
}

// Reads back as "Type.operation", without target or argument, and as an empty Arg while either
// pointer is unset.
Arg Codec<ClickBinding>::read(const void* f) {
    auto* b = static_cast<const ClickBinding*>(f);
    return b->component && b->operation ? Arg(b->component->name + "." + b->operation->name) : Arg();
}

bool Button::click() {
    // A disabled Button component takes no clicks, like a hidden one.
    if (!interactable || !is_active_and_enabled() || object().removed()) return false;
    // Bindings may hide this button; each still runs, as a click is one event.
    auto bindings = on_click;
    for (auto& b : bindings) {
        // Resolved when this binding's turn comes, so what earlier bindings did to the target is
        // seen.
        Object* target = b.target.get();
        if (!target) {
            // A binding that cannot run is reported against this button and skipped; those after
            // it still run.
            engine::report_failure(ConfigError("click binding target is gone", nullptr), this, "click");
            continue;
        }
        // The binding holds a type, not a component, so the target's component is looked up at
        // each click.
        Component* c = target->find_component(*b.component);
        if (!c) {
            engine::report_failure(ConfigError("no " + b.component->name + " on '" + target->path() + "'", nullptr),
                                   this, "click");
            continue;
        }
        engine::guarded(c, b.operation->name, [&] { b.operation->call(*c, b.argument); });
    }
    // The click counts as taken even if its bindings failed or there were none.
    return true;
}

// For bindings made in code: an unknown operation throws here at once, not at the click. The
// lookup uses the argument, so it comes before the move.
void Button::add_binding(Component& target, std::string_view operation, Arg argument) {
    const OpInfo* op = target.type().op(operation, argument);
    if (!op) throw std::logic_error(target.type().name + " has no operation " + std::string(operation));
    on_click.push_back({&target.object(), &target.type(), op, std::move(argument)});
}

// held_ is left out, as it is set through set_held while running and is not a described field.
void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable).field("inert", &Button::inert).field("on_click", &Button::on_click);
}

namespace {
const Registration<Button> registration("Button", &Button::describe);
}
}  // namespace engine
