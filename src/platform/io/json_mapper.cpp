/*
 * Parses JSON text with simdjson and converts its values into plain C++ ones. Parser returns the
 * root as a Value, a small handle into the parser's document; Find and Items derive further
 * handles from it, and the Read functions check a handle's kind before copying the data out. Bad
 * input is reported through the Context, which adds the source and key path to each message, so a
 * caller must ask the Context whether a read succeeded.
 */
#include "platform/json_mapper.h"

#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace bd::json {

namespace dom = simdjson::dom;

// Value and its iterator keep simdjson's small handles in raw storage so that the header does not
// need simdjson.h. The handles are two words (document pointer, tape index) and trivially copyable.
static_assert(sizeof(dom::element) <= 16 && alignof(dom::element) <= alignof(void*));
static_assert(sizeof(dom::array::iterator) <= 16 && alignof(dom::array::iterator) <= alignof(void*));
// Trivial copies let Value and Iterator rely on their default copying of the raw bytes, with no
// destructor to run for the handle inside.
static_assert(std::is_trivially_copyable_v<dom::element>);
static_assert(std::is_trivially_copyable_v<dom::array::iterator>);

// The one place that turns raw bytes into simdjson handles and back. Element needs a Value filled
// by Make, since an Absent one holds zero bytes and no handle. AsInt64, Json, Find, ElementCount
// and Items test the kind first; AsBool, AsDouble and AsText leave that to their caller.
struct Access {
    static const dom::element& Element(const Value& v) {
        return *std::launder(reinterpret_cast<const dom::element*>(v.raw_));
    }
    static Value Make(const dom::element& e) {
        Value v;
        new (v.raw_) dom::element(e);
        switch (e.type()) {
            case dom::element_type::NULL_VALUE: v.kind_ = Value::Kind::Null; break;
            case dom::element_type::BOOL: v.kind_ = Value::Kind::Bool; break;
            // The spelling decides the kind: 3 is an Integer, 3.0 a Number.
            case dom::element_type::INT64:
            case dom::element_type::UINT64: v.kind_ = Value::Kind::Integer; break;
            case dom::element_type::DOUBLE: v.kind_ = Value::Kind::Number; break;
            case dom::element_type::STRING: v.kind_ = Value::Kind::Text; break;
            case dom::element_type::ARRAY: v.kind_ = Value::Kind::Array; break;
            case dom::element_type::OBJECT: v.kind_ = Value::Kind::Object; break;
        }
        return v;
    }
    static const dom::array::iterator& It(const Value::Iterator& i) {
        return *std::launder(reinterpret_cast<const dom::array::iterator*>(i.raw_));
    }
    static dom::array::iterator& It(Value::Iterator& i) {
        return *std::launder(reinterpret_cast<dom::array::iterator*>(i.raw_));
    }
    static Value::Iterator MakeIt(const dom::array::iterator& it) {
        Value::Iterator i;
        new (i.raw_) dom::array::iterator(it);
        return i;
    }
};

// --- Context ---

void Context::Add(std::string path, std::string_view message) {
    // Counted before the cap is tested, so Ok() and the total stay right once lines are no longer
    // stored.
    ++problemCount_;
    if (lines_.size() >= kMaxLines) return;
    std::string line = source_;
    line += ": ";
    if (!path.empty()) {
        line += path;
        line += ": ";
    }
    line += message;
    lines_.push_back(std::move(line));
}

void Context::Problem(std::string_view message) { Add(Path(), message); }

// Names a key that is not on the path, as when ReadField finds a required key missing and so never
// pushes it.
void Context::ProblemAt(std::string_view key, std::string_view message) {
    std::string path = Path();
    if (!path.empty()) path += '.';
    path += key;
    Add(std::move(path), message);
}

std::vector<std::string> Context::Problems() const {
    std::vector<std::string> out = lines_;
    // With 130 problems, 100 lines are stored and this one reports 30 more.
    if (problemCount_ > lines_.size()) {
        out.push_back(source_ + ": and " + std::to_string(problemCount_ - lines_.size()) +
                      " more problems");
    }
    return out;
}

// Keys song and notes, index 3 and key bpm give "song.notes[3].bpm". The index is stored as 4,
// because 0 marks a key segment.
std::string Context::Path() const {
    std::string path;
    for (const Segment& s : path_) {
        if (s.indexPlusOne == 0) {
            if (!path.empty()) path += '.';
            path += s.key;
        } else {
            path += '[';
            path += std::to_string(s.indexPlusOne - 1);
            path += ']';
        }
    }
    return path;
}

// --- Value ---

bool Value::AsBool() const {
    bool b = false;
    // get returns an error code that is zero on success, so the branch is taken on failure; the
    // other accessors use the same pattern.
    if (Access::Element(*this).get_bool().get(b)) return false;
    return b;
}

double Value::AsDouble() const {
    // get_double converts int64 and uint64 elements as well.
    double d = 0;
    if (Access::Element(*this).get_double().get(d)) return 0;
    return d;
}

bool Value::AsInt64(std::int64_t& out) const {
    // get_int64 fails for an unsigned value above the int64 range, such as 9223372036854775808,
    // although its kind is Integer.
    return kind_ == Kind::Integer && !Access::Element(*this).get_int64().get(out);
}

std::string_view Value::AsText() const {
    std::string_view s;
    if (Access::Element(*this).get_string().get(s)) return {};
    return s;
}

std::string Value::Json() const {
    if (kind_ == Kind::Absent) return {};
    return simdjson::minify(Access::Element(*this));
}

// A key whose value is null gives kind Null, a missing key gives Absent; ReadField relies on the
// difference.
Value Value::Find(std::string_view key) const {
    if (kind_ != Kind::Object) return {};
    dom::object object;
    if (Access::Element(*this).get_object().get(object)) return {};
    dom::element e;
    if (object.at_key(key).get(e)) return {};
    return Access::Make(e);
}

size_t Value::ElementCount() const {
    if (kind_ != Kind::Array) return 0;
    dom::array array;
    if (Access::Element(*this).get_array().get(array)) return 0;
    // simdjson caps this count at 0xFFFFFF, so use it as a size hint; the vector reader only
    // reserves with it and loops over Items.
    return array.size();
}

Value::Elements Value::Items() const {
    // Two default iterators compare equal, so a loop over the result ends at once.
    if (kind_ != Kind::Array) return {};
    dom::array array;
    if (Access::Element(*this).get_array().get(array)) return {};
    return {Access::MakeIt(array.begin()), Access::MakeIt(array.end())};
}

Value Value::Iterator::operator*() const { return Access::Make(*Access::It(*this)); }

Value::Iterator& Value::Iterator::operator++() {
    ++Access::It(*this);
    return *this;
}

bool Value::Iterator::operator!=(const Iterator& o) const {
    // Default-made iterators (the empty range) compare equal without touching a document.
    if (std::memcmp(raw_, o.raw_, sizeof raw_) == 0) return false;
    return Access::It(*this) != Access::It(o);
}

// --- Parser ---

struct Parser::Impl {
    dom::parser parser;
};

Parser::Parser() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl. The document goes with
// it, so no Value may outlive its Parser.
Parser::~Parser() = default;

namespace {

Value Finish(simdjson::simdjson_result<dom::element> result, std::string_view text, Context& cx) {
    dom::element root;
    if (auto error = result.get(root)) {
        // Looked at only after a failed parse, to give a clearer message. The size test keeps
        // memcmp inside short texts.
        if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) {
            cx.Problem("not valid JSON: the text begins with a UTF-8 byte-order mark");
        } else {
            cx.Problem(std::string("not valid JSON: ") + simdjson::error_message(error));
        }
        return {};
    }
    return Access::Make(root);
}

}  // namespace

Value Parser::Parse(const std::string& text, Context& cx) {
    // simdjson reads in place when the string's spare capacity covers its padding.
    return Finish(impl_->parser.parse(text), text, cx);
}

Value Parser::Parse(std::string_view text, Context& cx) {
    // The flag asks for a padded copy: simdjson reads past the end of the text, and a view
    // promises nothing about the bytes there.
    return Finish(impl_->parser.parse(text.data(), text.size(), true), text, cx);
}

// Call this once the text is complete, since appending afterwards uses up the spare room.
void ReservePadding(std::string& text) { text.reserve(text.size() + simdjson::SIMDJSON_PADDING); }

// --- Readers ---

void Read(const Value& v, bool& out, Context& cx) {
    if (v.kind() != Value::Kind::Bool) {
        cx.Problem("expected true or false");
        return;
    }
    out = v.AsBool();
}

void Read(const Value& v, std::int32_t& out, Context& cx) {
    if (v.kind() != Value::Kind::Integer) {
        // 2.0 is refused just like 2.5, as both arrive as doubles.
        cx.Problem(v.kind() == Value::Kind::Number ? "expected an integer, found a fraction"
                                                   : "expected an integer");
        return;
    }
    std::int64_t i = 0;
    // The range is tested in 64 bits before narrowing: 2147483648 is read without error but
    // exceeds the 32-bit maximum.
    if (!v.AsInt64(i) || i < std::numeric_limits<std::int32_t>::min() ||
        i > std::numeric_limits<std::int32_t>::max()) {
        cx.Problem("integer does not fit in 32 bits");
        return;
    }
    out = static_cast<std::int32_t>(i);
}

void Read(const Value& v, float& out, Context& cx) {
    if (!v.IsNumber()) {
        cx.Problem("expected a number");
        return;
    }
    const double d = v.AsDouble();
    // Only magnitude is checked, so 1e39 is refused while 0.1 is quietly rounded to the nearest
    // float.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        cx.Problem("number does not fit in a 32-bit float");
        return;
    }
    out = static_cast<float>(d);
}

void Read(const Value& v, double& out, Context& cx) {
    if (!v.IsNumber()) {
        cx.Problem("expected a number");
        return;
    }
    // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    out = v.AsDouble();
}

void Read(const Value& v, std::string& out, Context& cx) {
    if (v.kind() != Value::Kind::Text) {
        cx.Problem("expected a text");
        return;
    }
    out.assign(v.AsText());
}

// Accepts every kind, null included, and so never records a problem.
void Read(const Value& v, Raw& out, Context&) { out.json = v.Json(); }

}  // namespace bd::json
