#ifndef TESTS_SRC_INFOLOCSTOREFIXTURE_H
#define TESTS_SRC_INFOLOCSTOREFIXTURE_H

// A link store on a fresh file in a private directory, over the test location kinds. The
// links are test locations "<cookie>|Alpha|Title=<title>|Path=<path>", whose definition is
// "Alpha:<title>".

#include "TestKind.h"

#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoLocStore.h"
#include "locations/framework/InfoObj.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class LinkStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        JmStrArray configs;
        ASSERT_TRUE(registry.init("", configs));
        path = dir.file("links.db");
        ASSERT_TRUE(openStore(InfoLocStore::Write));
    }

    bool openStore(InfoLocStore::Mode mode)
    {
        RWCString message;
        bool open = store.open(message, path.c_str(), mode, 0);
        lastMessage = message.str();
        return open;
    }
    void reopen(InfoLocStore::Mode mode)
    {
        store.close();
        ASSERT_TRUE(openStore(mode)) << lastMessage;
    }

    InfoLoc* loc(const std::string& cookie, const std::string& title, const std::string& where)
    {
        return registry.makeInfoLoc((cookie + "|Alpha|Title=" + title + "|Path=" + where).c_str());
    }
    // A link object owning a new test location.
    std::unique_ptr<InfoObj> link(const std::string& cookie, const std::string& title,
                                  const std::string& where = "/p")
    {
        return std::unique_ptr<InfoObj>(new InfoObj(*loc(cookie, title, where)));
    }
    bool add(const std::string& cookie, const std::string& title, const std::string& where = "/p")
    {
        return store.add(*link(cookie, title, where));
    }

    // The path of the location the store gives for a cookie or alias, or "none".
    std::string pathOf(const std::string& cookie)
    {
        std::unique_ptr<InfoLoc> found(store[cookie.c_str()]);
        return found ? std::string(static_cast<TestLoc*>(found.get())->path) : "none";
    }
    std::string pathOfDefinition(const std::string& defn)
    {
        std::unique_ptr<InfoLoc> found(store.find(defn.c_str()));
        return found ? std::string(static_cast<TestLoc*>(found.get())->path) : "none";
    }

    TempDir dir;
    std::string path;
    std::string lastMessage;
    InfoTypeMgr registry {testKinds(), numTestKinds};
    InfoLocStore store {registry};
};

#endif
