// String variables of the game program and the string functions over them. Every byte lives
// in the runtime's string space, and every function goes through the value stack
// operations, so the game meets the runtime's real limits and errors.
//
//     Str name;                       // a global is fine: empty until assigned
//     name = SJ("ＱＵＡＲＮ");
//     name = left(name, 2) + str(score);
//     if (name != SJ("OK")) print_str(name, Sep::End);
//
// A string's bytes (its string_view) stay valid only until the next string operation.
#pragma once

#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "runtime/core/string_space.h"

namespace quarn {

struct Runtime;
class Str;
class StrRef;
class StrTemp;

// The string types of the program: variables, array elements and results.
template <typename T>
concept StrValue = std::same_as<std::remove_cvref_t<T>, Str> || std::same_as<std::remove_cvref_t<T>, StrRef> ||
                   std::same_as<std::remove_cvref_t<T>, StrTemp>;

// A string constant: byte text given by the program (CP932, e.g. SJ("...")).
template <typename T>
concept StrConstant = !StrValue<T> && std::convertible_to<const T&, std::string_view>;

// An operand of a string function: a variable or element (pushed by reference), a result
// (handed over to the value stack) or a constant (copied in as a temporary).
class StrArg {
public:
    StrArg(const Str& variable);
    StrArg(const StrRef& element);
    StrArg(StrTemp&& result);
    template <StrConstant C>
    StrArg(const C& constant) : constant_(std::string_view(constant)) {}

    // Pushes it onto the value stack.
    void push() const;
    void push(Runtime& runtime) const;

private:
    const StringRecord* variable_ = nullptr;
    StringRecord* result_ = nullptr;
    std::string_view constant_;
};

// The result of a string function: a temporary in the string space, released when it goes
// out of scope unless it was stored or passed on.
class StrTemp {
public:
    StrTemp(StrTemp&& other) noexcept;
    StrTemp(const StrTemp&) = delete;
    StrTemp& operator=(const StrTemp&) = delete;
    StrTemp& operator=(StrTemp&&) = delete;
    ~StrTemp();

    // Takes the string on top of the value stack (empty when there is none).
    static StrTemp pop();
    // Takes the result of an operation that began with `depth` values on the stack: empty
    // when the operation failed and left none.
    static StrTemp take_result(Runtime& runtime, int depth);

    std::string_view bytes() const;
    operator std::string_view() const { return bytes(); }

private:
    friend class StrArg;
    friend class Str;
    friend class StrRef;
    StrTemp() = default;
    StringRecord record_;
};

// A string variable. Copies are new copies in the string space; a move hands the bytes over.
class Str {
public:
    constexpr Str() = default;
    Str(const Str& other);
    Str(Str&& other) noexcept;
    Str(const StrRef& element);
    Str(StrTemp&& result);
    template <StrConstant C>
    Str(const C& constant) {
        assign_constant(std::string_view(constant));
    }
    ~Str();

    Str& operator=(const Str& other);
    Str& operator=(Str&& other) noexcept;
    Str& operator=(const StrRef& element);
    Str& operator=(StrTemp&& result);
    template <StrConstant C>
    Str& operator=(const C& constant) {
        assign_constant(std::string_view(constant));
        return *this;
    }

    void clear();
    std::string_view bytes() const;
    operator std::string_view() const { return bytes(); }
    StringRecord& record() { return record_; }
    const StringRecord& record() const { return record_; }

private:
    void assign_constant(std::string_view constant);
    StringRecord record_;
};

// A string element of an array: assigning to it stores into the element.
class StrRef {
public:
    explicit StrRef(StringRecord& record) : record_(&record) {}
    StrRef(const StrRef&) = default;

    const StrRef& operator=(const StrRef& other) const;
    const StrRef& operator=(const Str& other) const;
    const StrRef& operator=(StrTemp&& result) const;
    template <StrConstant C>
    const StrRef& operator=(const C& constant) const {
        assign_constant(std::string_view(constant));
        return *this;
    }

    void clear() const;
    std::string_view bytes() const;
    operator std::string_view() const { return bytes(); }
    StringRecord& record() const { return *record_; }

private:
    void assign_constant(std::string_view constant) const;
    StringRecord* record_;
};

StrTemp str_concat(StrArg a, StrArg b);
bool str_equal(StrArg a, StrArg b);

template <typename A, typename B>
concept StrOperands =
    (StrValue<A> || StrValue<B>) && (StrValue<A> || StrConstant<A>) && (StrValue<B> || StrConstant<B>);

template <typename A, typename B>
    requires StrOperands<A, B>
StrTemp operator+(A&& a, B&& b) {
    return str_concat(std::forward<A>(a), std::forward<B>(b));
}
template <typename A, typename B>
    requires StrOperands<A, B>
bool operator==(A&& a, B&& b) {
    return str_equal(std::forward<A>(a), std::forward<B>(b));
}

// The string functions of the game. Counts and positions are rounded half away from zero.
StrTemp left(StrArg s, double n);
StrTemp right(StrArg s, double n);
StrTemp mid(StrArg s, double start, double n);
StrTemp mid(StrArg s, double start);  // to the end
int len(StrArg s);
int asc(StrArg s);
StrTemp chr(double code);
float val(StrArg s);
StrTemp str(float value);
StrTemp fullwidth(StrArg s);
void swap(Str& a, Str& b);
void swap(const StrRef& a, const StrRef& b);

}  // namespace quarn
