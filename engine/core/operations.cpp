/*
 * Runs component operations by name and words the log lines for failures. call_with_args handles
 * lists for operations of several arguments and hands the rest to call; both convert arguments
 * before the operation runs inside guarded. A refusal (unknown name, wrong kind or count) returns
 * false with a message, while a standard exception thrown by the operation is logged through
 * report_failure and still returns true.
 */
#include "engine/core/operations.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

bool call(Component& c, std::string_view operation, const Arg& arg, std::string* error, Arg* answer) {
    // When no overload accepts arg, the first operation of that name comes back, so the conversion
    // below can fail with a message naming the kind it takes.
    const OpInfo* op = c.type().op(operation, arg);
    if (!op) {
        if (error) *error = c.type().name + " has no operation '" + std::string(operation) + "'";
        return false;
    }
    bool ok = true;
    Arg coerced = detail::coerce(arg, op->arg, &ok);
    if (!ok) {
        if (error)
            *error = c.type().name + "." + op->name + " takes " + std::string(arg_kind_name(op->arg)) + ", not " +
                     arg_to_string(arg);
        return false;
    }
    Arg answered;
    // If the operation throws, answered stays empty, and the caller's answer is then overwritten
    // with nothing instead of keeping an old value.
    guarded(&c, op->name, [&] { answered = op->call(c, coerced); });
    if (answer) *answer = std::move(answered);
    return true;
}

bool call_with_args(Component& c, std::string_view operation, const std::vector<Arg>& args, std::string* error,
                    Arg* answer) {
    const OpInfo* op = c.type().op(operation);
    if (!op || op->arg != ArgKind::several) {
        if (op && args.size() > 1) {
            if (error)
                *error = c.type().name + "." + op->name + " takes " + std::string(arg_kind_name(op->arg)) + ", not " +
                         std::to_string(args.size()) + " arguments";
            return false;
        }
        // An unknown name comes here too, whatever the number of arguments, so that call words the
        // message.
        return call(c, operation, args.empty() ? Arg{} : args.front(), error, answer);
    }
    auto kinds = [&] {
        std::string out;
        for (ArgKind k : op->params) out += (out.empty() ? "" : ", ") + std::string(arg_kind_name(k));
        return out;
    };
    if (args.size() != op->params.size()) {
        if (error)
            *error = c.type().name + "." + op->name + " takes " + std::to_string(op->params.size()) + " arguments (" +
                     kinds() + "), not " + std::to_string(args.size());
        return false;
    }
    // Converting the whole list first means a bad last argument stops the operation from running
    // at all. The count was checked above because the registered call indexes the list without
    // checking.
    std::vector<Arg> coerced(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool ok = true;
        coerced[i] = detail::coerce(args[i], op->params[i], &ok);
        if (!ok) {
            if (error)
                *error = c.type().name + "." + op->name + " takes " + kinds() + "; argument " + std::to_string(i + 1) +
                         " is " + arg_to_string(args[i]);
            return false;
        }
    }
    Arg answered;
    guarded(&c, op->name, [&] { answered = op->call_args(c, coerced); });
    if (answer) *answer = std::move(answered);
    return true;
}

std::string describe(const Component& c) {
    return "scene '" + (c.object().survives_ ? std::string("(surviving loads)") : c.object().scene()) +
           "', object '" + c.object().path() + "', component '" + c.type().name + "'";
}

namespace {
// The component whose field sits at `address`, searching `first` before the rest.
bool locate_field(const World* w, const Component* first, const void* address, std::string& where) {
    // The owner must be passed as a Component pointer, since the field's address function casts
    // the untyped pointer back to exactly that. The const_cast is only for that signature: the
    // search compares addresses and writes nothing.
    auto try_component = [&](const Component* c) {
        std::string path;
        if (c->type().locate(const_cast<Component*>(c), address, path)) {
            where = describe(*c) + ", field '" + path + "'";
            return true;
        }
        return false;
    };
    if (first && try_component(first)) return true;
    std::string name;
    if (Registry::instance().locate_static(address, name)) {
        where = "static '" + name + "'";
        return true;
    }
    if (!w) return false;
    // The exact type test tries a component under its own type alone, even if find_components also
    // yields it for a base type.
    for (const TypeInfo* t : Registry::instance().types())
        for (Component* c : w->find_components(*t))
            if (&c->type() == t && c != first && try_component(c)) return true;
    return false;
}
}  // namespace

void report_failure(const std::exception& error, const Component* c, std::string_view callback) {
    std::string during = c ? " (during " + c->type().name + "." + std::string(callback) + " on '" +
                                 c->object().path() + "')"
                           : "";
    if (auto* config = dynamic_cast<const ConfigError*>(&error)) {
        std::string where;
        // A field address that is null or found nowhere, such as one inside a local copy, falls
        // through to naming just the component.
        if (config->field && locate_field(c ? &c->object().world() : World::current(), c, config->field, where))
            log_warning("configuration error: " + where + ": " + config->what() + during);
        else if (c)
            log_warning("configuration error: " + describe(*c) + ": " + config->what() + " (in " +
                        std::string(callback) + ")");
        else
            log_warning(std::string("configuration error: ") + config->what());
        return;
    }
    log_warning(std::string("error: ") + error.what() + (c ? " in " + describe(*c) : "") + during);
}

}  // namespace engine
