// Variant: the tagged value of the object model. Its kinds are those of the desk's platform:
// Empty, Null, Boolean, 16- and 32-bit integers, single, double, currency, date, text (UTF-8),
// an object reference (possibly nothing) and an array. Conversions between kinds follow one
// table, in value.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/bounded_array.h"
#include "core/object.h"

namespace kvfin {

enum class VarType : std::uint8_t {
  Empty,
  Null,
  Boolean,
  Integer,   // 16-bit
  Long,      // 32-bit
  Single,
  Double,
  Currency,  // fixed point, four decimals
  Date,      // day number: days since 30 December 1899, time of day as the fraction
  String,
  Object,    // a reference to an Object, or nothing
  Array,
};

struct NullValue {
  bool operator==(const NullValue&) const = default;
};

// A currency amount held as a count of ten-thousandths.
struct CurrencyValue {
  std::int64_t scaled = 0;
  static CurrencyValue fromDouble(double value);  // rounds half to even; out of range fails with 6
  double toDouble() const noexcept { return static_cast<double>(scaled) / 10000.0; }
  bool operator==(const CurrencyValue&) const = default;
};

// A date held as a day number.
struct DateValue {
  double serial = 0;
  bool operator==(const DateValue&) const = default;
};

class Variant {
 public:
  Variant() = default;
  Variant(bool value) : v_(value) {}
  Variant(std::int16_t value) : v_(value) {}
  Variant(int value) : v_(static_cast<std::int32_t>(value)) {}
  Variant(float value) : v_(value) {}
  Variant(double value) : v_(value) {}
  Variant(CurrencyValue value) : v_(value) {}
  Variant(DateValue value) : v_(value) {}
  Variant(NullValue value) : v_(value) {}
  Variant(std::string value) : v_(std::move(value)) {}
  Variant(std::string_view value) : v_(std::string(value)) {}
  Variant(const char* value) : v_(std::string(value)) {}
  template <class T, std::enable_if_t<std::is_base_of_v<Object, T>, int> = 0>
  Variant(Ref<T> object) : v_(Ref<Object>(std::move(object))) {}
  template <class T, std::enable_if_t<std::is_base_of_v<ArrayBase, T>, int> = 0>
  Variant(Ref<T> array) : v_(Ref<ArrayBase>(std::move(array))) {}

  static Variant null() { return Variant(NullValue{}); }
  // An object reference that is nothing.
  static Variant nothing() { return Variant(Ref<Object>()); }

  VarType type() const noexcept { return static_cast<VarType>(v_.index()); }
  // The platform's name of the kind ("Empty", "Double", "String", "Dictionary", ...).
  std::string typeName() const;

  bool isEmpty() const noexcept { return type() == VarType::Empty; }
  bool isNull() const noexcept { return type() == VarType::Null; }
  bool isObject() const noexcept { return type() == VarType::Object; }
  bool isNothing() const noexcept { return isObject() && !std::get<Ref<Object>>(v_); }
  bool isText() const noexcept { return type() == VarType::String; }
  bool isArray() const noexcept { return type() == VarType::Array; }
  // Boolean, the integer kinds, single, double, currency (not date, not text).
  bool isNumber() const noexcept;

  // Makes this value an empty text and returns it, for a reader that fills it in place.
  std::string& emplaceText() { return v_.emplace<std::string>(); }

  // Direct views of the held value; nullptr when the kind differs.
  const std::string* textIf() const noexcept { return std::get_if<std::string>(&v_); }
  Ref<Object> object() const noexcept;  // null unless the kind is Object
  template <class T>
  Ref<T> as() const noexcept { return std::dynamic_pointer_cast<T>(object()); }
  Ref<ArrayBase> array() const noexcept;

  // Conversions. Empty reads as "" or 0; Null fails with 94; text that does not read as the
  // target fails with 13; an integer out of range fails with 6; integers round half to even.
  std::string toText() const;
  double toDouble() const;
  float toSingle() const;
  std::int32_t toLong() const;
  std::int16_t toInteger() const;
  bool toBool() const;
  CurrencyValue toCurrency() const;
  DateValue toDate() const;

  // Same kind and same value (objects: the same object).
  bool operator==(const Variant& other) const;

  template <class F>
  decltype(auto) visit(F&& f) const {
    return std::visit(std::forward<F>(f), v_);
  }

 private:
  std::variant<std::monostate, NullValue, bool, std::int16_t, std::int32_t, float, double,
               CurrencyValue, DateValue, std::string, Ref<Object>, Ref<ArrayBase>>
      v_;
};

using VariantArray = BoundedArray<Variant>;
template <>
inline ArrayElement BoundedArray<Variant>::elementKind() const noexcept {
  return ArrayElement::Variant;
}

// The general text of a number, as the platform writes it: at most 15 significant digits for
// a double (7 for a single), no trailing zeros, plain notation for 1E-4 <= |x| < 1E15 (1E7 for
// a single), otherwise E notation with a sign and at least two exponent digits (1E-05, 1.5E+20).
std::string FormatDouble(double value);
std::string FormatSingle(float value);
std::string FormatCurrency(CurrencyValue value);
// Appends the same texts to out (the writer's fast path).
void AppendDouble(std::string& out, double value);
// A date as M/d/yyyy, then " h:mm:ss AM" or " PM" when the time of day is not zero; a date
// whose day part is zero shows the time only.
std::string FormatDate(DateValue value);

// The platform's general text-to-number conversion: surrounding blanks, a sign, digits with a
// "." decimal point and an exponent. Returns false when the text does not read as a number.
bool ParseNumber(std::string_view text, double& out);

// Rounds half to even and checks the 32-bit (or 16-bit) range; out of range fails with 6.
std::int32_t RoundToLong(double value);
std::int16_t RoundToInteger(double value);

}  // namespace kvfin
