#pragma once
// The server catalogue the lobby reads (the one the login kept), with one feature left out: a
// feature the stand-in lists, closed by the catalogue for one test.
#include <gtest/gtest.h>

#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/ServerCatalogStorage.h"

namespace lobbye2e {

inline void leaveOutOfCatalogue(const std::string& key)
{
    auto& storage = qarn::server::ServerCatalogStorage::instance();
    qarn::server::ServerCatalogCache catalog;
    ASSERT_TRUE(storage.load(&catalog)) << "the login keeps the stand-in's catalogue";
    rapidjson::Document doc;
    doc.Parse(catalog.catalogJson.c_str());
    ASSERT_TRUE(doc.IsObject() && doc.HasMember("features") && doc["features"].IsArray());
    auto& features = doc["features"];
    bool found = false;
    for (auto it = features.Begin(); it != features.End();) {
        if (it->IsObject() && it->HasMember("key") && (*it)["key"].IsString() && key == (*it)["key"].GetString()) {
            it = features.Erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    ASSERT_TRUE(found) << key << " is not in the stand-in's catalogue";
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    doc.Accept(writer);
    catalog.catalogVersion += 1;
    catalog.hash = "without-" + key;
    catalog.catalogJson = text.GetString();
    ASSERT_TRUE(storage.save(catalog));
}

} // namespace lobbye2e
