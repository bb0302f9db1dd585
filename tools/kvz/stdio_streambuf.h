// A stream buffer over a C stdio stream. kvz reads and writes standard input
// and output through these rather than std::cin and std::cout: the C++ file
// streams behind those import _fstat64 and _wfopen, which the msvcrt.dll of
// Windows 95 to 2000 lacks, so the program would not start there.
#pragma once

#include <cstdio>
#include <streambuf>

class StdioStreambuf : public std::streambuf {
 public:
  explicit StdioStreambuf(std::FILE* file) : m_file(file) {}
  ~StdioStreambuf() override { std::fflush(m_file); }
  StdioStreambuf(const StdioStreambuf&) = delete;
  StdioStreambuf& operator=(const StdioStreambuf&) = delete;

 protected:
  int_type underflow() override {
    const std::size_t n = std::fread(m_in, 1, sizeof m_in, m_file);
    if (n == 0) return traits_type::eof();
    setg(m_in, m_in, m_in + n);
    return traits_type::to_int_type(m_in[0]);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return std::fputc(c, m_file) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), m_file));
  }
  int sync() override { return std::fflush(m_file) == 0 ? 0 : -1; }

 private:
  std::FILE* m_file;
  char m_in[4096];
};
