// Resource ids of Kelvane.exe, grouped by the part of the program that uses
// them. Also read by the resource compiler: #define lines only.
#pragma once

// The application. The frame is loaded from IDR_MAINFRAME: its icon, and its
// string, the product title (also the tray tooltip).
#define IDR_MAINFRAME 128
#define IDS_PRODUCT_TITLE IDR_MAINFRAME
// Short name: message-box captions and the main window's text.
#define IDS_APP_NAME 57344
// The tray icon's image.
#define IDI_KELVANE 502

// Start-up refusals.
#define IDS_UNSUPPORTED_OS 9000
#define IDS_BROWSER_TOO_OLD 9001

// Tray menu: item texts and their commands.
#define IDS_MENU_BACKUP 10000
#define IDS_MENU_RESTORE 10001
#define IDS_MENU_ABOUT 10002
#define IDS_MENU_CLOSE 10003
#define IDS_MENU_CONFIGURE 10004
#define IDS_MENU_WEB 10005
#define IDS_MENU_HELP 10006
#define ID_BACKUP_DESKTOP 32771
#define ID_RESTORE_DESKTOP 32772
#define ID_CONFIGURE 32774
#define ID_DISPLAY_HELP 32775
#define ID_MAKER_WEB_SITE 32777
#define ID_APP_ABOUT 57664  // 0xE140
#define ID_APP_EXIT 57665   // 0xE141: Quit

// The question asked at start-up when no layout is stored.
#define IDS_ASK_FIRST_BACKUP 10020

// About box: credits headings, tooltips, the maker's web address, credits text.
#define IDS_CREDITS_DEVELOPMENT 10050
#define IDS_CREDITS_TRANSLATION 10051
#define IDS_CREDITS_DESIGN 10052
#define IDS_CREDITS_INFORMATIONS 10053
#define IDS_CREDITS_SUPPORT 10054
#define IDS_ABOUT_CLOSE_TIP 10055
#define IDS_ABOUT_LINK_TIP 10056
#define IDS_WEB_ADDRESS 10057
#define IDS_CREDITS_LINE_1 10058
#define IDS_CREDITS_LINE_2 10059
#define IDS_CREDITS_LINE_3 10060
#define IDS_CREDITS_LINE_4 10061
#define IDS_CREDITS_LINE_5 10062
#define IDS_CREDITS_LINE_6 10063
#define IDS_CREDITS_LINE_7 10064
#define IDS_CREDITS_LINE_8 10065
#define IDS_CREDITS_LINE_9 10066
#define IDS_CREDITS_LINE_10 10067
#define IDS_CREDITS_LINE_11 10068

// Settings dialog: button tooltips.
#define IDS_SETTINGS_APPLY_TIP 10100
#define IDS_SETTINGS_CANCEL_TIP 10101

// Message dialog: button tooltips.
#define IDS_MESSAGE_YES_TIP 10102
#define IDS_MESSAGE_NO_TIP 10103
#define IDS_MESSAGE_OK_TIP 10104

// Artwork (made at build time by res/art/make_art.py). The credits line is
// a named bitmap, "IDB_CREDITS_LINE", so it has no number here.
#define IDB_MENU_WEB 200
#define IDB_MENU_ABOUT 201
#define IDB_MENU_CONFIGURE 202
#define IDB_MENU_CLOSE 203
#define IDB_MENU_BACKUP 204
#define IDB_MENU_RESTORE 205
#define IDB_ABOUT 207
#define IDB_MENU_BANNER 208
#define IDB_MENU_HELP 513
#define IDB_BACKGROUND 514
#define IDI_TICK 500
#define IDI_CROSS 501
#define IDC_KV_ARROW 1000
#define IDC_KV_HAND 1001

// Message dialog and the hidden owner of an ownerless one.
#define IDD_MESSAGE 602
#define IDD_HIDDEN_OWNER 604
#define IDC_MESSAGE_TITLE 1005
#define IDC_MESSAGE_TEXT 1006
#define IDC_MESSAGE_PICTURE 1007
