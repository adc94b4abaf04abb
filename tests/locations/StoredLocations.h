#ifndef TESTS_SRC_STOREDLOCATIONS_H
#define TESTS_SRC_STOREDLOCATIONS_H

// A location database of a few lines, with its key file and the table a source keeps beside
// it, for the tests of finding stored locations.

#include "locations/framework/ExtHash.h"
#include "locations/framework/InfoLocDB.h"
#include "locations/framework/InfoTypeMgr.h"
#include "locations/framework/InfoLoc.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// Writes dir/structs.refs and its key file; returns the database's path.
inline std::string writeLocationDb(const TempDir& dir, const std::vector<std::string>& lines)
{
    std::string db, keys;
    for (const std::string& line : lines) {
        keys += line.substr(0, line.find('|')) + " " + std::to_string(db.size()) + "\n";
        db += line + "\n";
    }
    dir.write("structs.refs.keys", keys);
    return dir.write("structs.refs", db);
}

// The registry's manager of a kind, or null.
template <class Mgr>
Mgr* registryManager(InfoTypeMgr& registry, const char* type)
{
    for (int i = 0; i < registry.numTypes(); i++) {
        if (registry.type(i)->typeStr() == type)
            return static_cast<Mgr*>(registry.type(i));
    }
    return nullptr;
}

// Builds a source's table over the open database and writes it to the database's name plus
// suffix.
template <class Hash, class Mgr>
void writeLocationTable(InfoTypeMgr& registry, Mgr* mgr, const char* suffix)
{
    Hash table(registry.db(), mgr);
    table.setDataFile(registry.db()->dbFile());
    table.build(5);
    FILE* out =
        fopen((std::string(static_cast<char*>(registry.db()->dbName())) + suffix).c_str(), "w");
    table.writeTable(out);
    fclose(out);
}

// Opens the database with these configurations and a registry that builds the kind's table
// and writes it beside the database; then opens it again in registry, which reads the table.
// Returns registry's manager of the kind.
template <class Hash, class Mgr>
Mgr* managerWithTable(InfoTypeMgr& builder, InfoTypeMgr& registry, const std::string& dbPath,
                      JmStrArray& configs, const char* type, const char* suffix)
{
    EXPECT_TRUE(builder.init(dbPath.c_str(), configs));
    Mgr* built = registryManager<Mgr>(builder, type);
    EXPECT_NE(nullptr, built);
    if (!built)
        return nullptr;
    writeLocationTable<Hash>(builder, built, suffix);
    EXPECT_TRUE(registry.init(dbPath.c_str(), configs));
    return registryManager<Mgr>(registry, type);
}

// The cookie of the stored location that holds loc; "" when none does.
inline std::string storedContainer(InfoLoc& loc)
{
    InfoLocArray containers;
    containers.append(nullptr);
    loc.getContainers(containers);
    EXPECT_LE(containers.length(), 1u);
    if (containers.length() == 0)
        return "";
    // The null put in first stays when the source did not look.
    std::string cookie = containers[0] ? static_cast<char*>(containers[0]->cookie()) : "(null)";
    for (unsigned int i = 0; i < containers.length(); i++)
        delete containers[i];
    return cookie;
}

#endif
