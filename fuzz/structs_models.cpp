// The navigation library's structure files as the navigator reads them into its models: the
// kept lines of any bytes build the topic tree, the index and the How-Do-I tasks, and every
// lookup the views make answers from inside the model.
#include "fuzz_support.h"

#include <memory>

#include "vordix/models/HowToModel.h"
#include "vordix/models/IndexModel.h"
#include "vordix/models/JmTreeModel.h"
#include "vordix/models/StructsFile.h"
#include "vordix/models/TreeState.h"

namespace {

void readTree(const JmStr& text)
{
    JmTreeModel model;
    model.init(text);
    for (int i = 0; i < model.numNodes(); i++) {
        JmTreeNode* node = model.find(i);
        if (!node || node->index() != i)
            fuzz::fail("tree", "a line's node is not found by its index");
        // Ids may repeat, so the lookup may answer with an earlier line: if nodes 2 and 5 share an
        // id, 2 is right for both, but an answer above 5 means node 5 itself was passed over.
        JmTreeNode* first = model.findId(node->id());
        if (!first || first->index() > i)
            fuzz::fail("tree", "a node is not found by its id");
    }
    // Stays 0 when the text gives no root, which passes only if the model counts no nodes either.
    int reached = 0;
    if (JmTreeNode* root = model.root()) {
        // The callback's result tells the walk to go on; the raised count is above 0, so no node
        // stops it early.
        root->walk([&reached](const JmTreeNode*) { return ++reached > 0; });
        // Every node shown, then the state the views save and restore.
        root->walk([](JmTreeNode* node) {
            node->setNodeDisplayed(1);
            return true;
        });
    }
    if (reached != model.numNodes())
        fuzz::fail("tree", "a node hangs outside the tree");
    // The state travels through its rep into a second object, so the restore rests on what the rep
    // carries.
    std::unique_ptr<TreeState> shown(model.curState());
    TreeState back;
    back.initFromRep(shown->rep(), &model);
    model.setState(&back);
}

void readIndex(const JmStr& text)
{
    IndexModel model;
    model.initFrom(text);
    for (int i = 0; i < model.numConcepts(); i++) {
        IndexConcept* term = model.concepts(i);
        if (!model.findConceptByID(term->uniqueID()))
            fuzz::fail("index", "a term is not found by its id");
        // Among n terms a chain without a circle climbs at most n - 1 parents; with 3 terms, a
        // fourth step fails. Unbounded, a circle would hang the run.
        int steps = 0;
        for (IndexConcept* up = term->parent(); up; up = up->parent())
            if (++steps > model.numConcepts())
                fuzz::fail("index", "a term's parents go round in a circle");
    }
    for (int i = 0; i < model.numDictEntries(); i++)
        if (!model.findConceptByPrefix(model.getPrefix(i, 3)))
            fuzz::fail("index", "a typed prefix finds no term although there are terms");
}

void readHowTo(const JmStr& text)
{
    HowToModel model;
    model.initFrom(text);
    for (int i = 0; i < model.numPairs(); i++) {
        VerbNoun* pair = model.pair(i);
        int verb = model.findVerb(pair->verb()), noun = model.findNoun(pair->noun());
        // A failed lookup gives a negative index, and the order of the tests keeps it from
        // reaching findVerbNoun.
        if (verb < 0 || noun < 0 || !model.findVerbNoun(verb, noun))
            fuzz::fail("how-do-i", "a task is not found by its verb and noun");
    }
    // The destructor then runs on a model already cleared.
    model.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    // One selection serves the three readers, each building its own model from it.
    JmStr text = StructsFile::selectLines(reinterpret_cast<const char*>(data), size);
    readTree(text);
    readIndex(text);
    readHowTo(text);
    return 0;
}
