#pragma once
// CLoadObserver: what the loader makes of each line of a configuration file, told while it
// reads. The reader itself never reports anything; tools that explain a file to its author
// listen here. Load builds the same tree with an observer as without one.

#include <cstddef>
#include <string_view>

class CMenuNode;
class CMenuBranch;

// The part a line plays, decided by the loader's rules.
enum class LineRole {
    CommentLine,  // holds "//": skipped
    HashLine,     // holds "#": skipped
    Separator,    // a separator
    BeginBranch,  // a branch begins
    EndBranch,    // closes the innermost open branch
    StrayEndBranch, // END_BRANCH with no branch open: skipped
    Item,         // an item
    Unrecognised, // none of the statement keywords: skipped
    BranchName,   // the name line after BEGIN_BRANCH
    Comment,      // the COMMENT line after ITEM
    Function,     // the FUNCTION line after ITEM or after its COMMENT line
};

// Why Load found no file to read.
enum class LoadFailure {
    BadPath,      // the path holds a NUL byte
    Missing,      // nothing by that name
    Folder,       // a folder
    NotAFile,     // a fifo, device or socket
    NoPermission, // the user may not read it, or may not search a folder on the way
    CannotOpen,   // opening failed for another reason
    OutOfMemory,  // memory ran out while reading; the tree was emptied
};

// Every callback does nothing unless overridden. Line numbers count from 1; a line is
// everything up to a line feed, and the part of a long line past the first 1023 characters
// belongs to the same line. Node references stay valid until Load returns.
class CLoadObserver {
public:
    CLoadObserver() = default;
    CLoadObserver(const CLoadObserver&) = default;
    CLoadObserver& operator=(const CLoadObserver&) = default;
    virtual ~CLoadObserver() = default;

    // Line nLine held nLength characters without its line feed; only the first 1023 were read.
    // Told when the line is read, before OnLine.
    virtual void OnLineCut(std::size_t /*nLine*/, std::size_t /*nLength*/) {}

    // Line nLine, as read (a closing carriage return included), plays role. Told once for
    // every line: a follow-up line that its item or branch did not use is told later, with the
    // role it gets when it is read again as a statement.
    virtual void OnLine(std::size_t /*nLine*/, std::string_view /*line*/, LineRole /*role*/) {}

    // The item begun on line nLine is complete and has joined its branch.
    virtual void OnItem(std::size_t /*nLine*/, const CMenuNode& /*item*/) {}

    // A branch began on line nLine. bNamed: the next line held BRANCH_NAME; otherwise the
    // branch is called "NONE" and that next line is read again as its first statement.
    virtual void OnBranchBegin(std::size_t /*nLine*/, const CMenuBranch& /*branch*/, bool /*bNamed*/) {}

    // BEGIN_BRANCH on line nLine was the last line: no branch was created.
    virtual void OnBranchLost(std::size_t /*nLine*/) {}

    // The innermost open branch ended: by END_BRANCH on line nLine, or, when bAtEndOfInput,
    // because the input ended after line nLine. It has joined its parent.
    virtual void OnBranchEnd(std::size_t /*nLine*/, const CMenuBranch& /*branch*/, bool /*bAtEndOfInput*/) {}

    // The whole input has been read: nLines lines in all (0 for an empty file).
    virtual void OnEndOfInput(std::size_t /*nLines*/) {}

    // Load read nothing: there was no readable file at the path, or memory ran out.
    virtual void OnLoadFailed(LoadFailure /*failure*/) {}
};
