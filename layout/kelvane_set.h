// The root of the saved layouts: every user key's layouts, and the path of
// the layout file they are kept in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kelvane_username.h"
#include "object.h"

#if defined(KV_DESKTOP_SERVER) || defined(KV_DESKTOP_CLIENT)
struct HWND__;  // a window handle, without the system's headers
#endif

// What happened to a load or a save, for callers that want more than a bool.
enum class LayoutFileStatus {
  ok,
  missing,      // no file at the path
  openFailed,   // the file exists but could not be opened (locked, denied)
  checksum,     // the packed data fails its checksum
  damaged,      // the data cannot be unpacked or is not a layout stream
  writeFailed,  // the new file could not be written or put in place
  refused,      // saving would discard layouts this set could not read
  unwritable,   // the set is past a limit of the file (layout_limits.h) or holds what Load refuses
};

struct LayoutFileResult {
  LayoutFileStatus status = LayoutFileStatus::ok;
  std::string message;  // for people: what failed, and where
  std::string keptAs;   // a damaged file kept aside by Save
};

#if defined(KV_DESKTOP_SERVER) || defined(KV_DESKTOP_CLIENT)
// What a desktop request did, as the server tells it to the client.
enum class DesktopStatus : std::int32_t {
  noAnswer = 0,     // the server never answered (the desktop hung or went away)
  done = 1,         // saved; or restored (icons and moved say how much)
  noLayout = 2,     // restore: nothing saved for this user and screen size
  readFailed = 3,   // the layout file could not be read (file says why)
  writeFailed = 4,  // save: the layout file could not be written (file says why)
  noDesktop = 5,    // no desktop icon view to serve the request
  busy = 6,         // another request held the desktop past this one's bound
};

struct DesktopResult {
  DesktopStatus status = DesktopStatus::noAnswer;
  LayoutFileStatus file = LayoutFileStatus::ok;
  std::int32_t icons = 0;  // save: icons saved; restore: icons in the saved layout
  std::int32_t moved = 0;  // restore: icons moved
  std::string message;     // for people: what failed with the file
};
#endif

class CKelvaneSet : public CObject {
 public:
  static const CRuntimeClass runtimeClass;
  using UserList = std::vector<std::unique_ptr<CKelvaneUsername>>;

  // The layout file in the Windows system directory.
  CKelvaneSet();
  explicit CKelvaneSet(std::string filePath) : m_strFilePath(std::move(filePath)) {}

  const CRuntimeClass* GetRuntimeClass() const noexcept override { return &runtimeClass; }
  // Loading clears the set first. The user list; the root has no tag of its own.
  void Serialize(CArchive& ar) override;

  void DeleteAll() noexcept { m_users.clear(); }
  // The first user whose name matches the current user key.
  CKelvaneUsername* FindUser(ListPosition* position = nullptr) const;
  // Appends at the tail and takes ownership.
  void AddUser(std::unique_ptr<CKelvaneUsername> user);
  const UserList& Users() const noexcept { return m_users; }

  const std::string& GetFilePath() const noexcept { return m_strFilePath; }
  void SetFilePath(std::string path) { m_strFilePath = std::move(path); }

  // Reads the whole set from the layout file, replacing what the set holds.
  // A missing file, or one that cannot be opened, leaves the set as it was;
  // an empty file loads as nothing and leaves it as it was too; a damaged
  // file empties it. A checksum failure is shown to the user, once.
  // When the file is missing because a save was cut short, the set is read
  // from the new file that save left (".new"), else from the old file it had
  // moved aside (".old"), whichever reads whole first; one that does not is
  // passed over without a word.
  bool Load(LayoutFileResult* result = nullptr);
  // Writes the whole set to the layout file. The new file is written complete
  // beside the old one and then put in its place, so a failed save leaves the
  // old file as it was, or, where the system cannot replace a file in one
  // step, possibly moved aside with the new file beside it, for Load to find.
  // A file this set could not read is never lost: a damaged one is first kept
  // aside (".bad", ".bad1", ...), and one that could not be opened but reads
  // soundly now is not overwritten (refused).
  // A set that would make a file Load refuses (past a limit of
  // layout_limits.h; a null object in a list, or one of a class the reader
  // does not create) is refused (unwritable, the message naming the limit)
  // before anything on disk is touched: nothing is kept aside or left beside.
  bool Save(LayoutFileResult* result = nullptr);

  // How Save puts the new file in place of the old one: CFile::Replace unless
  // set. Tests cut a save short here.
  using ReplaceFunction = std::function<bool(const std::string& from, const std::string& to)>;
  void SetReplaceFunction(ReplaceFunction replace) { m_replace = std::move(replace); }

#if defined(KV_DESKTOP_SERVER)
  // Inside the desktop's process: replaces the current user's layout for the
  // current screen size with the icons of listView, and writes the file.
  // result, if given, tells what happened for the client.
  bool SaveDesktop(HWND__* listView, DesktopResult* result = nullptr);
  // Moves the icons of listView to the layout saved for the current user at
  // width by height (the current screen size when either is 0). False when
  // the file could not be read; true also when nothing was saved for this
  // user and size (result then says noLayout).
  bool RestoreDesktop(HWND__* listView, int width, int height, DesktopResult* result = nullptr);
#endif

#if defined(KV_DESKTOP_CLIENT)
  // The desktop icon view: "Progman" > "SHELLDLL_DefView" > "SysListView32".
  static void FindDesktopListView(HWND__*& listView);
  // Has the desktop server save the desktop for the current user and size.
  // True when the server saved it; result, if given, tells what happened.
  bool RequestSave(DesktopResult* result = nullptr);
  // Has the desktop server restore a layout; lParam 0 means the current
  // screen size, otherwise its low word is a width and its high word a height.
  // True when the server read a layout for the user and size and moved what
  // it found of it; result, if given, tells what happened (how many icons).
  bool RequestRestore(long lParam, DesktopResult* result = nullptr);
  // Whether the layout file holds a layout for the current user and size.
  bool BackupExists();
  HWND__* GetDesktopListView() const noexcept { return m_hDesktopListView; }
#endif

 private:
  UserList m_users;
  std::string m_strFilePath;
  // How the last Load of this set ended; Save judges the old file by it.
  enum class LoadState { never, loaded, failed } m_loadState = LoadState::never;
  ReplaceFunction m_replace;
  // The file of a save cut short that the last Load read, if any.
  std::string m_leftover;

#if defined(KV_DESKTOP_CLIENT)
  bool Request(unsigned message, long param, DesktopResult* result);
  HWND__* m_hDesktopListView = nullptr;
#endif

  bool LoadLeftover();
  LayoutFileResult KeepUnreadableFile() const;
  LayoutFileResult WriteAndReplace(const std::vector<unsigned char>& image);
};

// Reads a layout file image (a packed file or a plain stream) into set,
// without UI. Used by Load, by tools, and by the fuzzer.
LayoutFileResult ReadLayoutImage(const unsigned char* data, std::size_t size, CKelvaneSet& set);
// The packed file for set, as Save writes it. Throws CArchiveException
// (unwritable) for a set whose file ReadLayoutImage would refuse, as Save
// refuses it.
std::vector<unsigned char> WriteLayoutImage(const CKelvaneSet& set);

// The fixed password of every layout file.
std::string LayoutPassword();
