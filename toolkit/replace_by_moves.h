// Replacing a file on systems whose only move refuses an existing target
// (Windows 95, 98 and Me), without a moment when neither file is complete.
#pragma once

#include <string>

// The file-name operations ReplaceByMoves uses. None may throw.
class FileMoves {
 public:
  // Renames from to to; fails when to exists.
  virtual bool Move(const std::string& from, const std::string& to) noexcept = 0;
  virtual bool Remove(const std::string& path) noexcept = 0;
  virtual bool Exists(const std::string& path) noexcept = 0;

 protected:
  ~FileMoves() = default;
};

// Where the old file waits while it is being replaced: to + ".old".
std::string AsideName(const std::string& to);

/*
     ReplaceByMoves puts the complete file from in place of the file to. When
   to exists, a file already at AsideName(to) is removed (a replace cut short
   left it), to is moved there, from is moved to to, and the aside is
   removed. When to does not exist, from is just moved to to, and a file at
   AsideName(to) is left alone: it may be the only complete copy left by an
   earlier replace cut short.

     At every instant one complete file is under one of to, AsideName(to)
   and from, so a process killed at any step loses neither the old file nor
   the new one. from is never removed.

     Returns true when to holds the new file and from is gone; an aside that
   cannot be removed afterwards is left, and is not a failure. Returns false
   otherwise, and from is still there; to then holds the old file, unless
   the old file was moved aside and could not be put back, in which case to
   is missing and the old file is at AsideName(to).
*/
bool ReplaceByMoves(const std::string& from, const std::string& to, FileMoves& files) noexcept;
