#pragma once
// The JavaScript interpreter (ECMAScript 5 over Duktape): one heap, host functions and values
// registered as globals, a script text run on the calling thread.
//
//   engine::script::JsEngine js;
//   js.registerFunction("Say", [](engine::script::JsCall& call) {
//       say(call.arg(0).text());
//       return engine::script::JsValue::null();
//   });
//   auto result = js.run(code, "intro.js");
//   if (!result.ok) Log::errorf("{} (line {})", result.error.message, result.error.line);
//
// Threads: a heap serves one thread at a time. Hand it to another thread only through something
// that orders the two (starting the thread, joining it); never call it from two threads at once.
// Getters and host functions run on whichever thread is running the script, so whatever they read
// from another thread must be published atomically.
//
// What a script reaches: the language's own built-ins and the globals registered here, nothing
// else (no module loader, no file or process access; the interpreter's own "Duktape" object is
// removed).
//
// Limits: the heap has a size cap (an allocation past it fails, and the script gets an "alloc failed" error
// it cannot get round for long), and a time budget for the script's own code between two host
// calls. Debian's Duktape is built without its execution-timeout hook, so the interpreter cannot
// stop a loop by itself: the thread that owns the run watches overBudget() from outside and calls
// interrupt(), after which every host call and every allocation fails; a script that still runs
// after that computes without touching anything but its own heap, and its owner may abandon it.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script/JsValue.hpp"

namespace engine::script {

// One call of a host function: its arguments, and a way to make the call fail. A failed call
// raises an Error with the message in the script, where try/catch can take it; uncaught, it ends
// the run with that message and the line of the call.
class JsCall {
public:
    explicit JsCall(std::vector<JsValue> args) : args_(std::move(args)) {}
    size_t size() const { return args_.size(); }
    // The argument at index, undefined when the script passed fewer.
    const JsValue& arg(size_t index) const;
    const std::vector<JsValue>& args() const { return args_; }

    void fail(std::string message) {
        failed_ = true;
        error_ = std::move(message);
    }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

private:
    std::vector<JsValue> args_;
    bool failed_ = false;
    std::string error_;
};

using HostFunction = std::function<JsValue(JsCall&)>;

struct JsError {
    std::string message;   // the error's text form, e.g. "ReferenceError: identifier 'x' undefined"
    int line = 0;          // line in the script text, 0 when not known
    std::string fileName;  // the name given to run()
};

struct JsRunResult {
    bool ok = false;
    JsValue value;  // the completion value of the script text when ok
    JsError error;  // when not ok
};

struct JsLimits {
    std::size_t heapBytes = 64u * 1024u * 1024u;
    // The longest stretch of the script's own code between two host calls.
    std::chrono::milliseconds budget{3000};
};

class JsEngine {
public:
    explicit JsEngine(JsLimits limits = {});
    ~JsEngine();
    JsEngine(const JsEngine&) = delete;
    JsEngine& operator=(const JsEngine&) = delete;

    // Globals. A name registered again replaces the earlier value.
    void registerFunction(std::string_view name, HostFunction function);
    void registerValue(std::string_view name, const JsValue& value);
    // A read-only global whose value is asked from the host each time the script reads it.
    void registerGetter(std::string_view name, HostFunction getter);
    // An empty global object, for grouping functions ("GameMath.abs").
    void registerObject(std::string_view name);
    // Members of a global object made with registerObject.
    void registerFunction(std::string_view object, std::string_view name, HostFunction function);
    void registerGetter(std::string_view object, std::string_view name, HostFunction getter);
    // Names of the globals registered through this class, in registration order.
    const std::vector<std::string>& registeredNames() const { return names_; }

    // Runs a script text on the calling thread to its end. Errors (syntax errors, uncaught
    // exceptions, failed host calls) come back with their message and line; they never throw.
    JsRunResult run(std::string_view code, std::string_view fileName = "script");

    // While no script runs.
    void setLimits(JsLimits limits);
    const JsLimits& limits() const { return limits_; }
    // Any thread: a script is running its own code and has been for longer than the budget.
    bool overBudget() const;
    // Any thread: a script is running its own code now, not waiting in a host call.
    bool inOwnCode() const;
    // Any thread: from now until the running script's code ends, host calls and allocations fail.
    void interrupt();
    // Bytes the heap holds now.
    std::size_t heapBytes() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    JsLimits limits_;
    std::vector<std::string> names_;
};

}  // namespace engine::script
