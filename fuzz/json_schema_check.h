/*
 * Walks a JSON value and a schema together and gives the first mismatch as text, or an empty
 * string when there is none. The walk alternates between two methods: one goes through a schema's
 * keywords, the other judges one keyword and goes back to the first for subschemas, with the path
 * to the value growing on the way down. References are looked up in the root schema, which the
 * object owns and never changes. A keyword, type or reference form outside the known ones ends the
 * process instead of counting as a mismatch.
 */
#pragma once

// A value held to a JSON Schema (draft 2020-12), for the keywords the tool's
// schema in docs/ uses; a keyword this does not know stops the check, so a
// schema that grows one is never half read. Debian's one C++ validator
// knows drafts up to 7, which lack unevaluatedProperties.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace rw_fuzz {

class SchemaCheck {
public:
    explicit SchemaCheck(nlohmann::json root) : root_(std::move(root)) {}

    // Why value does not meet the schema at pointer ("/$defs/designRecord"),
    // or empty when it does.
    std::string problem(const nlohmann::json& value, const std::string& pointer) const
    {
        // The path starts as "$" for the whole value, so a nested mismatch reads like "$.a[2]:
        // ...". A pointer that leads nowhere in the schema makes at() throw.
        return check(value, root_.at(nlohmann::json::json_pointer(pointer)), "$");
    }

private:
    // A float without a fraction counts as an integer, as the draft has it: 3.0 passes, 3.5 does
    // not.
    static bool isInteger(const nlohmann::json& v)
    {
        return v.is_number_integer() || (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>());
    }

    static bool hasType(const nlohmann::json& v, const std::string& type)
    {
        if (type == "null")
            return v.is_null();
        if (type == "boolean")
            return v.is_boolean();
        if (type == "integer")
            return isInteger(v);
        if (type == "number")
            return v.is_number();
        if (type == "string")
            return v.is_string();
        if (type == "array")
            return v.is_array();
        if (type == "object")
            return v.is_object();
        // Since unknown() does not return, no path runs off the end without a result.
        unknown("type " + type);
    }

    [[noreturn]] static void unknown(const std::string& what)
    {
        std::fprintf(stderr, "the schema check does not know %s\n", what.c_str());
        std::abort();
    }

    // Takes references within the same schema only. Dropping the "#" leaves a JSON pointer:
    // "#/$defs/a" becomes "/$defs/a", and "#" alone becomes the empty pointer, which is the root.
    // The result refers into root_, so it lives as long as this object.
    const nlohmann::json& resolve(const std::string& ref) const
    {
        if (ref.empty() || ref[0] != '#')
            unknown("the reference " + ref);
        return root_.at(nlohmann::json::json_pointer(ref.substr(1)));
    }

    // The property names a schema evaluates, through its references, for
    // unevaluatedProperties.
    void evaluated(const nlohmann::json& schema, std::set<std::string>& names) const
    {
        // A boolean schema names no properties.
        if (!schema.is_object())
            return;
        if (schema.contains("properties"))
            for (const auto& [name, sub] : schema["properties"].items())
                names.insert(name);
        if (schema.contains("$ref"))
            evaluated(resolve(schema["$ref"]), names);
    }

    // Every keyword must hold, so the first problem ends the loop. Keywords beside a $ref count
    // too, because the reference is just one of them.
    std::string check(const nlohmann::json& v, const nlohmann::json& schema, const std::string& at) const
    {
        if (schema.is_boolean())
            return schema.get<bool>() ? "" : at + ": no value is allowed";
        for (const auto& [keyword, rule] : schema.items()) {
            std::string why = keywordProblem(v, schema, keyword, rule, at);
            if (!why.empty())
                return why;
        }
        return "";
    }

    // Judges one keyword. The whole schema comes along because some keywords depend on their
    // neighbours: "if" on then and else, additionalProperties on properties. A keyword for another
    // kind of value passes, so minLength says nothing against a number; refusing the kind is the
    // work of "type".
    std::string keywordProblem(const nlohmann::json& v, const nlohmann::json& schema, const std::string& keyword,
                               const nlohmann::json& rule, const std::string& at) const
    {
        // These decide nothing by themselves: then and else are read under "if", and $defs is
        // reached through references.
        if (keyword == "$schema" || keyword == "title" || keyword == "description" || keyword == "$defs"
            || keyword == "then" || keyword == "else")
            return "";
        if (keyword == "$ref")
            return check(v, resolve(rule.get<std::string>()), at);
        if (keyword == "type") {
            if (rule.is_string())
                return hasType(v, rule) ? "" : at + ": not of type " + rule.get<std::string>();
            // With a list of types, one that fits is enough.
            for (const auto& t : rule)
                if (hasType(v, t))
                    return "";
            return at + ": not of type " + rule.dump();
        }
        if (keyword == "enum") {
            for (const auto& e : rule)
                if (e == v)
                    return "";
            return at + ": " + v.dump() + " is not one of " + rule.dump();
        }
        if (keyword == "const")
            return v == rule ? "" : at + ": is not " + rule.dump();
        // Bounds are inclusive: a value equal to the minimum passes.
        if (keyword == "minimum")
            return !v.is_number() || v.get<double>() >= rule.get<double>() ? "" : at + ": below " + rule.dump();
        if (keyword == "maximum")
            return !v.is_number() || v.get<double>() <= rule.get<double>() ? "" : at + ": above " + rule.dump();
        if (keyword == "minLength") {
            if (!v.is_string())
                return "";
            // Code points, not bytes: every byte that starts one.
            std::size_t points = 0;
            // UTF-8 continuation bytes have 10 as their top bits and are not counted. The bytes C3
            // A9 are one code point: C3 counts, A9 does not.
            for (const unsigned char c : v.get_ref<const std::string&>())
                points += (c & 0xC0) != 0x80;
            return points >= rule.get<std::size_t>() ? "" : at + ": shorter than " + rule.dump();
        }
        // A search, not a full match: a pattern without ^ and $ may match anywhere in the string.
        if (keyword == "pattern")
            return !v.is_string() || std::regex_search(v.get<std::string>(), std::regex(rule.get<std::string>()))
                     ? ""
                     : at + ": does not match " + rule.get<std::string>();
        if (keyword == "minItems")
            return !v.is_array() || v.size() >= rule.get<std::size_t>() ? "" : at + ": fewer than " + rule.dump();
        if (keyword == "maxItems")
            return !v.is_array() || v.size() <= rule.get<std::size_t>() ? "" : at + ": more than " + rule.dump();
        if (keyword == "uniqueItems") {
            if (!v.is_array() || !rule.get<bool>())
                return "";
            // Compares each pair once, with j always past i, so an item never meets itself.
            for (std::size_t i = 0; i < v.size(); ++i)
                for (std::size_t j = i + 1; j < v.size(); ++j)
                    if (v[i] == v[j])
                        return at + ": items repeat";
            return "";
        }
        if (keyword == "items") {
            if (!v.is_array())
                return "";
            for (std::size_t i = 0; i < v.size(); ++i)
                if (std::string why = check(v[i], rule, at + "[" + std::to_string(i) + "]"); !why.empty())
                    return why;
            return "";
        }
        if (keyword == "required") {
            if (!v.is_object())
                return "";
            for (const auto& name : rule)
                if (!v.contains(name.get<std::string>()))
                    return at + ": lacks " + name.get<std::string>();
            return "";
        }
        if (keyword == "properties") {
            if (!v.is_object())
                return "";
            // A property the value lacks is passed over here; its absence matters only to
            // "required".
            for (const auto& [name, sub] : rule.items())
                if (v.contains(name))
                    if (std::string why = check(v[name], sub, at + "." + name); !why.empty())
                        return why;
            return "";
        }
        // The two keywords differ only in which names are known: the schema's own properties, or
        // also those reached through $ref. The rule is itself a schema for the remaining
        // properties, so false refuses each of them through the boolean case in check().
        if (keyword == "additionalProperties" || keyword == "unevaluatedProperties") {
            if (!v.is_object())
                return "";
            std::set<std::string> known;
            if (keyword == "unevaluatedProperties")
                evaluated(schema, known);
            else if (schema.contains("properties"))
                for (const auto& [name, sub] : schema["properties"].items())
                    known.insert(name);
            for (const auto& [name, sub] : v.items())
                if (!known.count(name))
                    if (std::string why = check(sub, rule, at + "." + name); !why.empty())
                        return why;
            return "";
        }
        if (keyword == "oneOf") {
            // Tries every alternative without stopping at a match, since a second match is a
            // failure as well. The reasons of the single alternatives are dropped and only the
            // count is told.
            int met = 0;
            for (const auto& sub : rule)
                met += check(v, sub, at).empty();
            return met == 1 ? "" : at + ": meets " + std::to_string(met) + " of oneOf";
        }
        if (keyword == "if") {
            // A value that fails the condition is no problem in itself; it only selects "else". If
            // the selected branch is absent, the value passes.
            const char* branch = check(v, rule, at).empty() ? "then" : "else";
            return schema.contains(branch) ? check(v, schema[branch], at) : "";
        }
        unknown("the keyword " + keyword);
    }

    nlohmann::json root_;
};

} // namespace rw_fuzz
