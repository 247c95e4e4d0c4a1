// Reader fixtures in which every key holds a value of its own: each row names a key and the
// record field it fills, the fixture object is built from the rows, and after reading it every
// field must hold its key's value. A misspelled key leaves its field at the default, and two
// keys read into each other's fields hold each other's values, so both show.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

namespace qarn::network::testing {

// Hands out the values of a fixture: integers from 101 up, never twice in one fixture.
class FixtureValues {
public:
    int take() { return _next++; }

private:
    int _next = 101;
};

template <typename R>
class KeyTable {
public:
    explicit KeyTable(FixtureValues& values)
        : _values(&values)
    {
    }

    // A key read into a field of the record: an integer, a text, a number, a flag (given the
    // value that is not the field's default) or a list of integers (given one element).
    template <typename M>
    KeyTable& key(const char* name, M R::*member)
    {
        const int id = _values->take();
        Row row;
        row.name = name;
        if constexpr (std::is_same_v<M, bool>) {
            const bool value = !(R().*member);
            row.value = value ? "true" : "false";
            row.check = [member, value, name](const R& r, const std::string& where) {
                EXPECT_EQ(r.*member, value) << where << name;
            };
        } else if constexpr (std::is_integral_v<M>) {
            row.value = std::to_string(id);
            row.check = [member, id, name](const R& r, const std::string& where) {
                EXPECT_EQ(r.*member, static_cast<M>(id)) << where << name;
            };
        } else if constexpr (std::is_floating_point_v<M>) {
            row.value = std::to_string(id) + ".5";
            row.check = [member, id, name](const R& r, const std::string& where) {
                EXPECT_DOUBLE_EQ(static_cast<double>(r.*member), id + 0.5) << where << name;
            };
        } else if constexpr (std::is_same_v<M, std::string>) {
            const std::string text = std::string(name) + "-" + std::to_string(id);
            row.value = "\"" + text + "\"";
            row.check = [member, text, name](const R& r, const std::string& where) {
                EXPECT_EQ(r.*member, text) << where << name;
            };
        } else {
            using Element = typename M::value_type;
            row.value = "[" + std::to_string(id) + "]";
            row.check = [member, id, name](const R& r, const std::string& where) {
                EXPECT_EQ(r.*member, M{static_cast<Element>(id)}) << where << name;
            };
        }
        _rows.push_back(std::move(row));
        return *this;
    }

    // A key whose value the reader validates: given as JSON, the field must read `expected`.
    template <typename M>
    KeyTable& fixed(const char* name, const std::string& json, M R::*member, M expected)
    {
        Row row;
        row.name = name;
        row.value = json;
        row.check = [member, expected, name](const R& r, const std::string& where) {
            EXPECT_EQ(r.*member, expected) << where << name;
        };
        _rows.push_back(std::move(row));
        return *this;
    }

    // A key given as JSON with a check of its own (derived fields, fallbacks, lists).
    KeyTable& custom(const char* name, const std::string& json, std::function<void(const R&)> check)
    {
        Row row;
        row.name = name;
        row.value = json;
        row.check = [check = std::move(check), name](const R& r, const std::string& where) {
            SCOPED_TRACE(where + name);
            check(r);
        };
        _rows.push_back(std::move(row));
        return *this;
    }

    // A nested object read into a sub-record that `pick` finds (null: missing).
    template <typename S>
    KeyTable& object(const char* name, const KeyTable<S>& inner, std::function<const S*(const R&)> pick)
    {
        return nested(name, inner.json(), inner, std::move(pick));
    }

    // An array of one object, read into the sub-record that `pick` finds.
    template <typename S>
    KeyTable& array(const char* name, const KeyTable<S>& inner, std::function<const S*(const R&)> pick)
    {
        return nested(name, "[" + inner.json() + "]", inner, std::move(pick));
    }

    std::string json(const std::string& extraMembers = "") const
    {
        std::string out = "{";
        for (const Row& row : _rows)
            out += (out.size() > 1 ? "," : "") + ("\"" + row.name + "\":") + row.value;
        if (!extraMembers.empty())
            out += (out.size() > 1 ? "," : "") + extraMembers;
        return out + "}";
    }

    void check(const R& record, const std::string& where = "") const
    {
        for (const Row& row : _rows)
            row.check(record, where);
    }

    size_t keyCount() const { return _rows.size(); }

private:
    struct Row {
        std::string name;
        std::string value;
        std::function<void(const R&, const std::string&)> check;
    };

    template <typename S>
    KeyTable& nested(const char* name, const std::string& json, const KeyTable<S>& inner,
                     std::function<const S*(const R&)> pick)
    {
        Row row;
        row.name = name;
        row.value = json;
        row.check = [inner, pick = std::move(pick), name](const R& r, const std::string& where) {
            const S* sub = pick(r);
            ASSERT_NE(sub, nullptr) << where << name << " was not read";
            inner.check(*sub, where + name + ".");
        };
        _rows.push_back(std::move(row));
        return *this;
    }

    FixtureValues* _values;
    std::vector<Row> _rows;
};

// The first element of a list, or null.
template <typename V>
const typename V::value_type* first(const V& list)
{
    return list.empty() ? nullptr : &list.front();
}

} // namespace qarn::network::testing
