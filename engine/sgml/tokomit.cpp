// The inference of omitted tags before a start tag or data, as ISO 8879 7.3.1 has it: where
// the tag or data cannot stand in the innermost element, the end of that element is inferred
// when its content is complete and its end tag may be omitted, else the start of the element
// its model contextually requires (4.62), and the tag or data is tried again. The steps are
// first tried on a copy of the open elements; only when the tag or data then finds a place is
// the first of them taken, and the next ones are found again from there, one per token.
//
// Bound: a try takes at most one step per open element and OMIT_STARTS_MAX starts beyond
// them; a tag or data that finds no place within them is one that cannot be placed.
#include <string.h>
#include <vector>
#include "engine/sgml/tokpriv.h"

namespace {

enum { OMIT_STARTS_MAX = 32 };

const char* const omitGroupSeparators = "() |&,+*?\r\n\t";

struct Level {
    TokElement* decl;
    int32_t state; // in decl's model; -1 where the element has none
};

class OmitTry {
public:
    OmitTry(_Tok* tok, char* implied) : tok_(tok), implied_(implied), base_(tok->tagTop)
    {
        documentOpened_ = base_ >= 0 || tok->documentElementEnded;
        if (base_ >= 0)
            load();
    }

    // What comes first on the way to a place for the start tag `name`, or for data when name
    // is null.
    int firstStep(const char* name)
    {
        int first = TOK_STEP_FITS;
        for (int steps = 0, starts = 0; steps <= tok_->tagTop + 1 + 2 * OMIT_STARTS_MAX; steps++) {
            if (name ? startFits(name) : dataFits())
                return first;
            int step = impliedStep(first == TOK_STEP_FITS);
            if (step == TOK_STEP_FAIL || (step == TOK_STEP_START && ++starts > OMIT_STARTS_MAX))
                return TOK_STEP_FAIL;
            if (first == TOK_STEP_FITS)
                first = step;
        }
        return TOK_STEP_FAIL;
    }

private:
    // The real level base_ as the first of the copies.
    void load()
    {
        const TokTagEntry* e = &tok_->tagStack[base_];
        levels_.push_back({e->decl, e->state});
    }

    // Whether an exclusion (or an inclusion) of the open elements and those implied names it.
    bool grouped(const char* name, bool exclusion) const
    {
        if (base_ >= 0) {
            const TokTagEntry* e = &tok_->tagStack[base_];
            const char* group = exclusion ? e->exclusions : e->inclusions;
            if (group && _TOKisWordOf(group, name, omitGroupSeparators))
                return true;
        }
        for (size_t i = base_ >= 0 ? 1 : 0; i < levels_.size(); i++) {
            const TokElement* d = levels_[i].decl;
            const char* group = exclusion ? d->exclusions : d->inclusions;
            if (group && _TOKisWordOf(group, name, omitGroupSeparators))
                return true;
        }
        return false;
    }

    bool startFits(const char* name)
    {
        // Without a declared document element anything may stand outside all others.
        if (levels_.empty())
            return !documentOpened_ && (!documentDecl() || isDocumentElement(name));
        if (grouped(name, true))
            return false;
        const Level& top = levels_.back();
        if (top.state < 0)
            return !declaredContent(top.decl);
        return _TOKmodelMove(tok_, top.decl, top.state, name) >= 0 || grouped(name, false);
    }

    bool dataFits()
    {
        if (levels_.empty())
            return false;
        const Level& top = levels_.back();
        if (top.state < 0)
            return !declaredContent(top.decl) || top.decl->contentType != SDCL_EMPTY;
        return _TOKmodelMove(tok_, top.decl, top.state, "#PCDATA") >= 0;
    }

    // Content declared as EMPTY, CDATA or RCDATA takes no tags; any other without a model
    // that is followed (ANY, an element not declared) takes whatever comes.
    static bool declaredContent(const TokElement* d)
    {
        return d && (d->contentType == SDCL_EMPTY || d->contentType == SDCL_CDATA ||
                     d->contentType == SDCL_RCDATA);
    }

    TokElement* documentDecl() const
    {
        char* root = _TOKtakeScratch(tok_);
        TokElement* d =
            root && _TOKdocumentElement(tok_, root) ? _TOKlookupElement(tok_, root) : nullptr;
        _TOKgiveScratch(tok_, root);
        return d && d->declared ? d : nullptr;
    }

    bool isDocumentElement(const char* name) const
    {
        char* root = _TOKtakeScratch(tok_);
        bool is = root && _TOKdocumentElement(tok_, root) && strcmp(root, name) == 0;
        _TOKgiveScratch(tok_, root);
        return is;
    }

    // One step, on the copies; the name of an element started goes to implied_ when `tell`.
    int impliedStep(bool tell)
    {
        if (levels_.empty())
            return documentStart(tell);
        Level& top = levels_.back();
        if (top.decl && top.decl->contentType == SDCL_EMPTY)
            return end();
        if (top.state < 0 || _TOKmodelFinal(tok_, top.decl, top.state))
            return top.decl && top.decl->endOmissible ? end() : TOK_STEP_FAIL;
        const char* name = _TOKmodelRequired(tok_, top.decl, top.state);
        TokElement* d = name ? _TOKlookupElement(tok_, name) : nullptr;
        if (!d || !d->declared || grouped(name, true))
            return TOK_STEP_FAIL;
        top.state = _TOKmodelMove(tok_, top.decl, top.state, name);
        levels_.push_back({d, _TOKhasModel(tok_, d) ? 0 : -1});
        if (tell)
            _TOKcopy(implied_, name, tok_->textMax);
        return TOK_STEP_START;
    }

    int documentStart(bool tell)
    {
        char* root = _TOKtakeScratch(tok_);
        TokElement* d = !documentOpened_ && root && _TOKdocumentElement(tok_, root)
                            ? _TOKlookupElement(tok_, root)
                            : nullptr;
        bool opens = d && d->declared && d->startOmissible;
        if (opens) {
            documentOpened_ = true;
            levels_.push_back({d, _TOKhasModel(tok_, d) ? 0 : -1});
            if (tell)
                _TOKcopy(implied_, root, tok_->textMax);
        }
        _TOKgiveScratch(tok_, root);
        return opens ? TOK_STEP_START : TOK_STEP_FAIL;
    }

    int end()
    {
        levels_.pop_back();
        if (levels_.empty() && base_ >= 0) {
            base_--;
            if (base_ >= 0)
                load();
        }
        return TOK_STEP_END;
    }

    _Tok* tok_;
    char* implied_;
    int base_; // the real level the first copy stands for; -1 when none is left
    std::vector<Level> levels_;
    bool documentOpened_; // the document's element has begun, really or on the copies
};

} // namespace

int _TOKomitStep(_Tok* tok, const char* name, char* implied)
{
    *implied = 0;
    // Nearly every tag and every data fits the innermost element's model where it stands: that
    // is asked first, without a copy of the open elements.
    const TokTagEntry* e = _TOKinnerTag(tok);
    if (e && e->state >= 0 &&
        !(name && e->exclusions && _TOKisWordOf(e->exclusions, name, omitGroupSeparators)) &&
        _TOKmodelMove(tok, e->decl, e->state, name ? name : "#PCDATA") >= 0)
        return TOK_STEP_FITS;
    return OmitTry(tok, implied).firstStep(name);
}
