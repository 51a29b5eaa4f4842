// For tests: a small JSON reader, so that a test compares what a JSON text
// means rather than its spelling. Strings come back as the bytes they stand
// for (\u00XX as the byte XX, other \u escapes as UTF-8); numbers as the
// text of an integer. Any text that is not one whole JSON value gives
// nothing.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace unitsplit {

struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;  // a number's digits, or a string's bytes
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  bool operator==(const JsonValue&) const = default;
  const JsonValue& operator[](const std::string& key) const { return members.at(key); }
};

class JsonReader {
 public:
  static std::optional<JsonValue> read(std::string_view text) {
    JsonReader reader(text);
    JsonValue value;
    if (!reader.value(value)) return std::nullopt;
    reader.blanks();
    if (reader.at_ != text.size()) return std::nullopt;
    return value;
  }

 private:
  explicit JsonReader(std::string_view text) : text_(text) {}

  void blanks() {
    while (at_ < text_.size() && std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) ++at_;
  }
  bool take(char c) {
    blanks();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }

  bool value(JsonValue& v) {
    blanks();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') return object(v);
    if (c == '[') return array(v);
    if (c == '"') {
      v.kind = JsonValue::Kind::String;
      return string(v.text);
    }
    if (word("null")) return true;
    if (word("true") || word("false")) {
      v.kind = JsonValue::Kind::Bool;
      v.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
      return true;
    }
    v.kind = JsonValue::Kind::Number;
    const std::size_t from = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    v.text = text_.substr(from, at_ - from);
    return !v.text.empty() && v.text != "-";
  }

  bool array(JsonValue& v) {
    v.kind = JsonValue::Kind::Array;
    ++at_;
    if (take(']')) return true;
    do {
      JsonValue item;
      if (!value(item)) return false;
      v.items.push_back(std::move(item));
    } while (take(','));
    return take(']');
  }

  bool object(JsonValue& v) {
    v.kind = JsonValue::Kind::Object;
    ++at_;
    if (take('}')) return true;
    do {
      std::string key;
      JsonValue member;
      blanks();
      if (!string(key) || !take(':') || !value(member)) return false;
      if (!v.members.emplace(std::move(key), std::move(member)).second) return false;  // a key twice
    } while (take(','));
    return take('}');
  }

  bool string(std::string& out) {
    if (at_ >= text_.size() || text_[at_] != '"') return false;
    for (++at_; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      if (c == '"') {
        ++at_;
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (++at_ >= text_.size()) return false;
      const char e = text_[at_];
      const std::string_view plain = "\"\\/bfnrt", meant = "\"\\/\b\f\n\r\t";
      if (plain.find(e) != std::string_view::npos) {
        out.push_back(meant[plain.find(e)]);
      } else if (e == 'u' && at_ + 4 < text_.size()) {
        const auto code = static_cast<unsigned>(std::stoul(std::string(text_.substr(at_ + 1, 4)), nullptr, 16));
        at_ += 4;
        // Below 0x80 a character; from 0x80 a byte that was no UTF-8. The
        // listing escapes nothing else.
        if (code >= 0x100) return false;
        out.push_back(static_cast<char>(code));
      } else {
        return false;
      }
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace unitsplit
