// Errors of the toolkit's archive and files. They are thrown while an object
// stream is read or written and caught where a file is loaded or saved; no
// window, dialog or hook procedure ever lets one escape.
#pragma once

#include <exception>
#include <string>

// The message is kept in a std::string of ours rather than in
// std::runtime_error, whose copy-on-write string would bring a second string
// implementation into every binary (the desktop server among them).
class CToolkitException : public std::exception {
 public:
  explicit CToolkitException(std::string what) : m_what(std::move(what)) {}
  const char* what() const noexcept override { return m_what.c_str(); }

 private:
  std::string m_what;
};

class CArchiveException : public CToolkitException {
 public:
  enum Cause {
    generic,
    endOfFile,      // the data ends inside a value
    badClass,       // unknown class name, or an object of a class the reader did not expect
    badSchema,      // a class record with another schema than the class's
    badIndex,       // a tag naming an index never assigned, or a back-reference
    badCount,       // a count or length larger than the remaining data can hold
    badCompression, // the packed data does not inflate, or inflates past its stated length
    badChecksum,    // the packed data fails its Adler-32 check
    badHeader,      // a packed file shorter than its header
    unwritable,     // storing: what the reader would refuse (past a limit, a null or foreign object)
  };

  CArchiveException(Cause cause, const std::string& what)
      : CToolkitException(what), m_cause(cause) {}

  Cause m_cause;
};

class CFileException : public CToolkitException {
 public:
  enum Cause { generic, fileNotFound, accessDenied, sharingViolation, diskFull, endOfFile };

  CFileException(Cause cause, unsigned long osError, const std::string& what)
      : CToolkitException(what), m_cause(cause), m_lOsError(osError) {}

  Cause m_cause;
  unsigned long m_lOsError;
};
