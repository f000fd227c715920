/*
 * Turns the loader's reports into lines of text, appended in the order they arrive to one string,
 * so a test can check a whole load, order included, with a single comparison. Roles and failure
 * reasons become fixed words, and texts from the file pass through QuoteForDump, which shows a
 * carriage return as \r and a NUL as \x00. The string is never emptied here, so a log used for two
 * loads holds both, one after the other.
 */
#include "tests/menu/event_log.h"

#include "menu/menu_node.h"
#include "menu/tree_dump.h"

namespace {

const char* RoleName(LineRole role)
{
    switch (role) {
    case LineRole::CommentLine: return "comment-line";
    case LineRole::HashLine: return "hash-line";
    case LineRole::Separator: return "separator";
    case LineRole::BeginBranch: return "begin-branch";
    case LineRole::EndBranch: return "end-branch";
    case LineRole::StrayEndBranch: return "stray-end-branch";
    case LineRole::Item: return "item";
    case LineRole::Unrecognised: return "unrecognised";
    case LineRole::BranchName: return "branch-name";
    case LineRole::Comment: return "comment";
    case LineRole::Function: return "function";
    }
    // Reached only by a value without a case above. The switch has no default, which lets a
    // compiler warn when a new role is not listed.
    return "?";
}

const char* FailureName(LoadFailure failure)
{
    switch (failure) {
    case LoadFailure::BadPath: return "bad-path";
    case LoadFailure::Missing: return "missing";
    case LoadFailure::Folder: return "folder";
    case LoadFailure::NotAFile: return "not-a-file";
    case LoadFailure::NoPermission: return "no-permission";
    case LoadFailure::CannotOpen: return "cannot-open";
    case LoadFailure::OutOfMemory: return "out-of-memory";
    }
    return "?";
}

} // namespace

void EventLog::OnLineCut(std::size_t nLine, std::size_t nLength)
{
    m_strText += std::to_string(nLine) + ": cut at " + std::to_string(nLength) + "\n";
}

void EventLog::OnLine(std::size_t nLine, std::string_view line, LineRole role)
{
    m_strText += std::to_string(nLine) + ": " + RoleName(role) + " " +
                 QuoteForDump(std::string(line)) + "\n";
}

void EventLog::OnItem(std::size_t nLine, const CMenuNode& item)
{
    m_strText += "item " + std::to_string(nLine) + " #" + std::to_string(item.m_nId) + "\n";
}

void EventLog::OnBranchBegin(std::size_t nLine, const CMenuBranch& branch, bool bNamed)
{
    // nLine is that of BEGIN_BRANCH, though a name line may have been told first: "begin 1 named"
    // follows "2: branch-name".
    m_strText += "begin " + std::to_string(nLine) + (bNamed ? " named " : " unnamed ") +
                 QuoteForDump(branch.m_strName) + "\n";
}

void EventLog::OnBranchLost(std::size_t nLine) { m_strText += "lost " + std::to_string(nLine) + "\n"; }

void EventLog::OnBranchEnd(std::size_t nLine, const CMenuBranch& branch, bool bAtEndOfInput)
{
    // At the end of input no END_BRANCH exists, so the number is that of the last line read.
    m_strText += (bAtEndOfInput ? "end-of-input " : "end ") + std::to_string(nLine) + " " +
                 QuoteForDump(branch.m_strName) + "\n";
}

void EventLog::OnEndOfInput(std::size_t nLines)
{
    m_strText += "input " + std::to_string(nLines) + " lines\n";
}

void EventLog::OnLoadFailed(LoadFailure failure)
{
    m_strText += std::string("failed ") + FailureName(failure) + "\n";
}
