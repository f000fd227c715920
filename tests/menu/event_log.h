#pragma once
// Test helper: an observer that writes down every report of the loader, one line each.

#include <string>

#include "menu/load_observer.h"

// Lines read "<line>: <role> <text>", "<line>: cut at <length>", "item <line> #<id>",
// "begin <line> named|unnamed", "lost <line>", "end <line> \"<name>\"" (or "end-of-input"),
// "input <lines> lines", "failed <reason>"; texts in the tree dump's quoting.
class EventLog : public CLoadObserver {
public:
    void OnLineCut(std::size_t nLine, std::size_t nLength) override;
    void OnLine(std::size_t nLine, std::string_view line, LineRole role) override;
    void OnItem(std::size_t nLine, const CMenuNode& item) override;
    void OnBranchBegin(std::size_t nLine, const CMenuBranch& branch, bool bNamed) override;
    void OnBranchLost(std::size_t nLine) override;
    void OnBranchEnd(std::size_t nLine, const CMenuBranch& branch, bool bAtEndOfInput) override;
    void OnEndOfInput(std::size_t nLines) override;
    void OnLoadFailed(LoadFailure failure) override;

    const std::string& Text() const { return m_strText; }

private:
    std::string m_strText;
};
