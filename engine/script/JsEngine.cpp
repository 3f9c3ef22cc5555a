#include "engine/script/JsEngine.hpp"

#include <duktape.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>

#include "engine/core/Log.hpp"

// Duktape reports script errors by longjmp. A longjmp that crosses a C++ frame with live objects
// skips their destructors, so every native entry point below is split in two: a C++ part that
// builds and drops its objects and leaves its answer on the value stack, and a thin C-style part
// that throws (if it must) only after the C++ part has returned. Calls that may raise inside the
// interpreter (coercions that run script code, property writes) go through duk_safe_call.

namespace engine::script {

const JsValue& JsCall::arg(size_t index) const {
    static const JsValue undefinedValue;
    return index < args_.size() ? args_[index] : undefinedValue;
}

struct JsEngine::Impl {
    duk_context* ctx = nullptr;
    std::vector<HostFunction> functions;
    std::size_t heapCap = 0;
    std::size_t heapUsed = 0;  // the running script's thread only
    std::atomic<std::int64_t> budgetNs{0};
    // When the script last entered its own code (steady clock, ns); 0 while it is in a host call
    // or no script runs.
    std::atomic<std::int64_t> ownCodeSince{0};
    std::atomic<bool> interrupted{false};
};

namespace {

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The heap's allocator: every block carries its size in front, so the total can be capped.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// The limits hold for the script's own code only. A host call has C++ objects on its frames, and
// a failed allocation makes the interpreter longjmp over them; what a host call allocates is
// small (its arguments, its result).
bool refuses(const JsEngine::Impl& impl, std::size_t growth) {
    if (impl.ownCodeSince.load(std::memory_order_relaxed) == 0) return false;
    return impl.interrupted.load(std::memory_order_relaxed) ||
           growth > impl.heapCap - std::min(impl.heapCap, impl.heapUsed);
}

void* heapAlloc(void* udata, duk_size_t size) {
    auto* impl = static_cast<JsEngine::Impl*>(udata);
    if (refuses(*impl, size)) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    *reinterpret_cast<std::size_t*>(block) = size;
    impl->heapUsed += size;
    return block + kHeader;
}

void heapFree(void* udata, void* ptr) {
    if (!ptr) return;
    auto* impl = static_cast<JsEngine::Impl*>(udata);
    auto* block = static_cast<unsigned char*>(ptr) - kHeader;
    impl->heapUsed -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

void* heapRealloc(void* udata, void* ptr, duk_size_t size) {
    if (!ptr) return heapAlloc(udata, size);
    if (size == 0) {
        heapFree(udata, ptr);
        return nullptr;
    }
    auto* impl = static_cast<JsEngine::Impl*>(udata);
    auto* block = static_cast<unsigned char*>(ptr) - kHeader;
    const std::size_t old = *reinterpret_cast<std::size_t*>(block);
    if (size > old && refuses(*impl, size - old)) return nullptr;
    auto* grown = static_cast<unsigned char*>(std::realloc(block, size + kHeader));
    if (!grown) return nullptr;
    *reinterpret_cast<std::size_t*>(grown) = size;
    impl->heapUsed = impl->heapUsed - old + size;
    return grown + kHeader;
}

[[noreturn]] void onFatal(void*, const char* message) {
    Log::errorf("JavaScript interpreter failed fatally: {}", message ? message : "(no message)");
    std::abort();
}

JsEngine::Impl* implOf(duk_context* ctx) {
    duk_memory_functions funcs;
    duk_get_memory_functions(ctx, &funcs);
    return static_cast<JsEngine::Impl*>(funcs.udata);
}

std::string stackString(duk_context* ctx, duk_idx_t idx) {
    duk_size_t len = 0;
    const char* s = duk_get_lstring(ctx, idx, &len);
    return s ? std::string(s, len) : std::string();
}

// [value] -> [text, number], run protected because both coercions may call script code. A
// protected call shares the caller's frame, so everything here is relative to the top.
duk_ret_t describeProtected(duk_context* ctx, void*) {
    duk_dup(ctx, -1);
    duk_to_string(ctx, -1);  // [value, text]
    duk_dup(ctx, -2);
    duk_to_number(ctx, -1);  // [value, text, number]
    return 2;
}

// The value at idx as a JsValue; never raises.
JsValue readValue(duk_context* ctx, duk_idx_t idx) {
    idx = duk_normalize_index(ctx, idx);
    switch (duk_get_type(ctx, idx)) {
        case DUK_TYPE_UNDEFINED:
        case DUK_TYPE_NONE:
            return JsValue::undefined();
        case DUK_TYPE_NULL:
            return JsValue::null();
        case DUK_TYPE_BOOLEAN:
            return JsValue::boolean(duk_get_boolean(ctx, idx) != 0);
        case DUK_TYPE_NUMBER: {
            double n = duk_get_number(ctx, idx);
            duk_dup(ctx, idx);
            std::string text = duk_to_string(ctx, -1);  // a primitive: cannot raise
            duk_pop(ctx);
            return JsValue::number(n, std::move(text));
        }
        case DUK_TYPE_STRING:
            if (!duk_is_symbol(ctx, idx)) return JsValue::string(stackString(ctx, idx));
            [[fallthrough]];
        default: {
            duk_dup(ctx, idx);
            if (duk_safe_call(ctx, describeProtected, nullptr, 1, 2) != DUK_EXEC_SUCCESS) {
                duk_pop_2(ctx);
                return JsValue::object("[object]", std::numeric_limits<double>::quiet_NaN());
            }
            JsValue v = JsValue::object(stackString(ctx, -2), duk_get_number(ctx, -1));
            duk_pop_2(ctx);
            return v;
        }
    }
}

void pushValue(duk_context* ctx, const JsValue& value) {
    switch (value.type()) {
        case JsValue::Type::Undefined:
            duk_push_undefined(ctx);
            break;
        case JsValue::Type::Null:
            duk_push_null(ctx);
            break;
        case JsValue::Type::Boolean:
            duk_push_boolean(ctx, value.toBoolean());
            break;
        case JsValue::Type::Number:
            duk_push_number(ctx, value.toNumber());
            break;
        case JsValue::Type::String:
        case JsValue::Type::Object:
            duk_push_lstring(ctx, value.text().data(), value.text().size());
            break;
    }
}

// Errors are pushed without a C file and line so that the interpreter blames the script line
// that made the call.
// The C++ half of a host call: leaves either the result (returns true) or an Error object
// (returns false) on the stack.
bool dispatch(duk_context* ctx) noexcept {
    try {
        JsEngine::Impl* impl = implOf(ctx);
        if (!impl) {
            duk_push_error_object_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "host function is missing");
            return false;
        }
        // In the host from here on. Its time is not the script's: the budget starts again when
        // the call returns, unless the script was stopped (its clock then runs on).
        const std::int64_t since = impl->ownCodeSince.exchange(0);
        struct BackInScript {
            JsEngine::Impl& impl;
            std::int64_t since;
            ~BackInScript() { impl.ownCodeSince.store(impl.interrupted.load() ? since : nowNs()); }
        } backInScript{*impl, since};
        auto index = static_cast<size_t>(duk_get_current_magic(ctx));
        if (index >= impl->functions.size()) {
            duk_push_error_object_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "host function is missing");
            return false;
        }
        if (impl->interrupted.load()) {
            duk_push_error_object_raw(ctx, DUK_ERR_RANGE_ERROR, nullptr, 0, "the script was stopped");
            return false;
        }
        std::vector<JsValue> args;
        duk_idx_t top = duk_get_top(ctx);
        args.reserve(static_cast<size_t>(top));
        for (duk_idx_t i = 0; i < top; ++i) args.push_back(readValue(ctx, i));
        JsCall call(std::move(args));
        JsValue result = impl->functions[index](call);
        if (call.failed()) {
            duk_push_error_object_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "%s", call.error().c_str());
            return false;
        }
        pushValue(ctx, result);
        return true;
    } catch (const std::exception& e) {
        duk_push_error_object_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "%s", e.what());
    } catch (...) {
        duk_push_error_object_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "host function failed");
    }
    return false;
}

duk_ret_t trampoline(duk_context* ctx) {
    if (!dispatch(ctx)) return duk_throw(ctx);
    return 1;
}

struct Registration {
    const std::string* object;  // null: the global object
    const std::string* name;
    int magic;
    enum Kind { Function, Getter, Value, Object } kind;
};

// [value?] -> []: defines one property; protected so that a refused write cannot unwind us.
duk_ret_t registerProtected(duk_context* ctx, void* udata) {
    const auto& r = *static_cast<const Registration*>(udata);
    duk_idx_t valueIndex = duk_get_top_index(ctx);  // the value to define, when there is one
    duk_push_global_object(ctx);
    if (r.object) {
        duk_get_prop_lstring(ctx, -1, r.object->data(), r.object->size());
        if (!duk_is_object(ctx, -1)) return DUK_RET_TYPE_ERROR;
    }
    duk_idx_t target = duk_get_top_index(ctx);
    duk_push_lstring(ctx, r.name->data(), r.name->size());
    switch (r.kind) {
        case Registration::Function:
            duk_push_c_function(ctx, trampoline, DUK_VARARGS);
            duk_set_magic(ctx, -1, r.magic);
            duk_def_prop(ctx, target,
                         DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_CONFIGURABLE |
                             DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_FORCE);
            break;
        case Registration::Getter:
            duk_push_c_function(ctx, trampoline, 0);
            duk_set_magic(ctx, -1, r.magic);
            duk_def_prop(ctx, target,
                         DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_CONFIGURABLE | DUK_DEFPROP_SET_ENUMERABLE |
                             DUK_DEFPROP_FORCE);
            break;
        case Registration::Value:
            duk_dup(ctx, valueIndex);
            duk_def_prop(ctx, target,
                         DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_CONFIGURABLE |
                             DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_FORCE);
            break;
        case Registration::Object:
            duk_push_object(ctx);
            duk_def_prop(ctx, target,
                         DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_CONFIGURABLE |
                             DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_FORCE);
            break;
    }
    return 0;
}

// [error] -> [text, lineNumber, fileName]
duk_ret_t errorProtected(duk_context* ctx, void*) {
    duk_idx_t error = duk_normalize_index(ctx, -1);
    duk_dup(ctx, error);
    duk_to_string(ctx, -1);
    if (duk_is_object(ctx, error)) {
        duk_get_prop_string(ctx, error, "lineNumber");
        duk_get_prop_string(ctx, error, "fileName");
    } else {
        duk_push_undefined(ctx);
        duk_push_undefined(ctx);
    }
    return 3;
}

JsError readError(duk_context* ctx, std::string_view fileName) {
    JsError error;
    error.fileName = std::string(fileName);
    duk_dup_top(ctx);
    if (duk_safe_call(ctx, errorProtected, nullptr, 1, 3) == DUK_EXEC_SUCCESS) {
        error.message = stackString(ctx, -3);
        if (duk_is_number(ctx, -2)) error.line = static_cast<int>(duk_get_number(ctx, -2));
    } else {
        error.message = "uncaught error (its text could not be read)";
    }
    duk_pop_3(ctx);
    return error;
}

}  // namespace

JsEngine::JsEngine(JsLimits limits) : impl_(std::make_unique<Impl>()) {
    setLimits(limits);
    impl_->ctx = duk_create_heap(heapAlloc, heapRealloc, heapFree, impl_.get(), onFatal);
    if (!impl_->ctx) {
        Log::error("JavaScript interpreter could not be created");
        return;
    }
    // Scripts see the language and our globals only.
    duk_push_global_object(impl_->ctx);
    duk_del_prop_string(impl_->ctx, -1, "Duktape");
    duk_pop(impl_->ctx);
}

JsEngine::~JsEngine() {
    if (impl_->ctx) duk_destroy_heap(impl_->ctx);
}

namespace {
void define(JsEngine::Impl& impl, Registration r, const JsValue* value) {
    if (!impl.ctx) return;
    int nargs = 0;
    if (value) {
        pushValue(impl.ctx, *value);
        nargs = 1;
    }
    if (duk_safe_call(impl.ctx, registerProtected, &r, nargs, 1) != DUK_EXEC_SUCCESS) {
        std::string what = r.object ? *r.object + "." + *r.name : *r.name;
        Log::errorf("JavaScript global '{}' could not be registered: {}", what, stackString(impl.ctx, -1));
    }
    duk_pop(impl.ctx);
}
}  // namespace

void JsEngine::registerFunction(std::string_view name, HostFunction function) {
    std::string n(name);
    impl_->functions.push_back(std::move(function));
    define(*impl_, {nullptr, &n, static_cast<int>(impl_->functions.size() - 1), Registration::Function},
           nullptr);
    names_.push_back(std::move(n));
}

void JsEngine::registerValue(std::string_view name, const JsValue& value) {
    std::string n(name);
    define(*impl_, {nullptr, &n, 0, Registration::Value}, &value);
    names_.push_back(std::move(n));
}

void JsEngine::registerGetter(std::string_view name, HostFunction getter) {
    std::string n(name);
    impl_->functions.push_back(std::move(getter));
    define(*impl_, {nullptr, &n, static_cast<int>(impl_->functions.size() - 1), Registration::Getter},
           nullptr);
    names_.push_back(std::move(n));
}

void JsEngine::registerObject(std::string_view name) {
    std::string n(name);
    define(*impl_, {nullptr, &n, 0, Registration::Object}, nullptr);
    names_.push_back(std::move(n));
}

void JsEngine::registerFunction(std::string_view object, std::string_view name, HostFunction function) {
    std::string o(object), n(name);
    impl_->functions.push_back(std::move(function));
    define(*impl_, {&o, &n, static_cast<int>(impl_->functions.size() - 1), Registration::Function}, nullptr);
}

void JsEngine::registerGetter(std::string_view object, std::string_view name, HostFunction getter) {
    std::string o(object), n(name);
    impl_->functions.push_back(std::move(getter));
    define(*impl_, {&o, &n, static_cast<int>(impl_->functions.size() - 1), Registration::Getter}, nullptr);
}

void JsEngine::setLimits(JsLimits limits) {
    limits_ = limits;
    impl_->heapCap = std::max(limits.heapBytes, impl_->heapUsed);
    impl_->budgetNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(limits.budget).count());
}

bool JsEngine::overBudget() const {
    const std::int64_t since = impl_->ownCodeSince.load();
    return since != 0 && nowNs() - since > impl_->budgetNs.load();
}

bool JsEngine::inOwnCode() const {
    return impl_->ownCodeSince.load() != 0;
}

void JsEngine::interrupt() {
    impl_->interrupted.store(true);
}

std::size_t JsEngine::heapBytes() const {
    return impl_->heapUsed;
}

JsRunResult JsEngine::run(std::string_view code, std::string_view fileName) {
    JsRunResult result;
    duk_context* ctx = impl_->ctx;
    if (!ctx) {
        result.error = {"JavaScript interpreter is not available", 0, std::string(fileName)};
        return result;
    }
    impl_->interrupted.store(false);
    impl_->ownCodeSince.store(nowNs());
    struct LeavingScript {
        Impl& impl;
        ~LeavingScript() { impl.ownCodeSince.store(0); }
    } leaving{*impl_};
    duk_idx_t base = duk_get_top(ctx);
    duk_push_lstring(ctx, fileName.data(), fileName.size());
    // Eval semantics: the text's completion value is the result, and its declarations become
    // globals that later runs on this heap still see.
    duk_int_t rc = duk_pcompile_lstring_filename(ctx, DUK_COMPILE_EVAL, code.data(), code.size());
    if (rc == DUK_EXEC_SUCCESS) rc = duk_pcall(ctx, 0);
    // The script's code is over: what it left is read with the heap working again.
    impl_->interrupted.store(false);
    if (rc == DUK_EXEC_SUCCESS) {
        result.ok = true;
        result.value = readValue(ctx, -1);
    } else {
        result.error = readError(ctx, fileName);
    }
    duk_set_top(ctx, base);
    return result;
}

}  // namespace engine::script
