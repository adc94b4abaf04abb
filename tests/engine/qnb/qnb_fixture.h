// A library of compiled books (each with its own index, as the compiler makes them) and its
// collection index built through the engine; counts that a book's own index gives, to hold
// the collection's answers against.
#pragma once
#include <gtest/gtest.h>
#include <deque>
#include <string>
#include <utility>
#include <vector>
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/book/book_fixture.h"
#include "engine/index/ind.h"
#include "engine/index/ind_query.h"
#include "engine/qnb/qnb.h"

class QnbTest : public BookTest {
protected:
    void TearDown() override
    {
        for (_QnbQuery* q : queries)
            QNBdestroyQuery(q);
        for (_Qnb* q : handles)
            QNBdestroy(q);
        STRPOOLdestroy(names);
        BookTest::TearDown();
    }

    std::string libidx() const { return dir + "/libidx"; }

    // Selects an element name for the element index, under its own name or `collection`.
    void select(const std::string& element, const std::string& collection = "")
    {
        if (!names)
            names = STRPOOLnew(3);
        held.push_back(collection);
        STRPOOLadd(names, element.c_str(),
                   collection.empty() ? QNB_OWN_NAME : (void*)held.back().c_str());
    }

    // Builds the collection of the books given, in that order; each QNBaddBook result.
    std::vector<int> build(const std::vector<std::string>& books, int what = QNB_ADD_BOTH)
    {
        std::vector<int> results;
        _Qnb* qnb = QNBnew(libidx().c_str(), QNB_BUILD);
        EXPECT_NE(qnb, nullptr);
        if (!qnb || !QNBstartBuilding(qnb)) {
            ADD_FAILURE() << "the build did not start";
            return results;
        }
        for (const std::string& b : books)
            results.push_back(QNBaddBook(qnb, what, dir.c_str(), b.c_str(), names));
        EXPECT_EQ(QNBdoneBuilding(qnb), 1);
        QNBdestroy(qnb);
        return results;
    }

    _Qnb* openCollection()
    {
        _Qnb* qnb = QNBnew(libidx().c_str(), QNB_OPEN);
        if (qnb)
            handles.push_back(qnb);
        return qnb;
    }

    _QnbQuery* query(_Qnb* qnb, const std::string& text, int kind, int* flags = nullptr)
    {
        int status = 0;
        _QnbQuery* q = QNBnewQuery(qnb, text.c_str(), kind, flags ? flags : &status);
        if (q)
            queries.push_back(q);
        return q;
    }

    // The total of the query on the book's own index (0 when it gives nothing).
    long ownTotal(const std::string& book, const std::string& text)
    {
        _Et* et = ETnew(dir.c_str(), book.c_str());
        if (!et)
            return -1;
        std::string path = dir + "/books/" + book + "/index";
        _Index* index = INDEXnew(OSgetDataDir(), path.c_str(), INDEX_QUERY, et);
        long total = -1;
        if (index) {
            int status = 0;
            _IndexQuery* q = INDEXnewQuery(index, text.c_str(), &status);
            total = q ? INDEXgetTotalFreq(q) : 0;
            INDEXdestroyQuery(q);
            INDEXdestroy(index);
        }
        ETdestroy(et);
        return total;
    }

    _Strpool* names = nullptr;
    std::deque<std::string> held;
    std::vector<_Qnb*> handles;
    std::vector<_QnbQuery*> queries;
};
