// The command ids of the main window's menus.
#pragma once

#include "platform/com/types.h"

// Modes, in the order of their numbers 1 to 9.
constexpr UINT ID_MODE_DETAILS = 33202;
constexpr UINT ID_MODE_ORDERS = 35212;
constexpr UINT ID_MODE_IMAGES = 33203;
constexpr UINT ID_MODE_POSES = 35211;
constexpr UINT ID_MODE_MATCH = 33204;
constexpr UINT ID_MODE_POINTNCLICK = 33205;
constexpr UINT ID_MODE_SHEETS = 33206;
constexpr UINT ID_MODE_DESIGNER = 33201;
constexpr UINT ID_MODE_QUEUE = 33207;

// File menu.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_NEW_FROM_CD = 32833;
constexpr UINT ID_FILE_NEW_FROM_QWF = 32834;
constexpr UINT ID_FILE_NEW_QWF = 32837;
constexpr UINT ID_FILE_OPEN_QWF = 32838;
constexpr UINT ID_FILE_NEW_SQL = 32839;
constexpr UINT ID_FILE_OPEN_SQL = 32840;
constexpr UINT ID_FILE_IMPORT_QWF = 32844;
constexpr UINT ID_FILE_MERGE = 32828;
constexpr UINT ID_FILE_MERGE_QWF = 32842;
constexpr UINT ID_FILE_MERGE_SQL = 32843;
constexpr UINT ID_FILE_SEND_TO_LAB = 32830;
constexpr UINT ID_FILE_UPLOAD = 32841;
constexpr UINT ID_FILE_NOTES = 32832;
constexpr UINT ID_FILE_DELETE = 32845;
// The job collection dialog of the open database job.
constexpr UINT ID_FILE_JOB_COLLECTION = 32849;
constexpr UINT ID_FILE_CLOSE_COMPACT = 32821;
constexpr UINT ID_FILE_IMPORT_TEXT = 34925;
constexpr UINT ID_FILE_PRINT_SETUP = 32823;
constexpr UINT ID_FILE_PRINT = 32822;
constexpr UINT ID_FILE_DIGITAL_UPLOAD = 32846;
constexpr UINT ID_FILE_EXPORT = 32829;
constexpr UINT ID_FILE_EXPORT_QWF = 32836;
constexpr UINT ID_FILE_PROPERTIES = 32825;
constexpr UINT ID_FILE_IMAGE_PREVIEWS = 32835;
// The recent-file entries: the first is the menu's placeholder.
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
constexpr int kRecentFileCount = 4;
constexpr UINT ID_LOOKUP_SUBJECT = 35400;
constexpr UINT ID_LOOKUP_FAMILY = 35468;
constexpr UINT ID_LOOKUP_FOLDER = 35469;
constexpr UINT ID_LOOKUP_IMAGE = 35401;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;

// The Images mode's menu and the image previews' commands without a menu entry.
constexpr UINT ID_IMAGES_EXPORT = 33002;
constexpr UINT ID_IMAGES_EXPORT_FOLDER = 33040;
constexpr UINT ID_IMAGES_CHECK = 35246;
constexpr UINT ID_IMAGES_PURGE = 35292;
constexpr UINT ID_PREVIEW_INDIVIDUAL_IMAGES = 32880;
constexpr UINT ID_PREVIEW_GROUP_IMAGES = 32881;

// The Orders mode's menu: the online ordering service and the orders export.
constexpr UINT ID_ORDERS_DOWNLOAD = 35405;
constexpr UINT ID_ORDERS_EXPORT_XML = 35406;
constexpr UINT ID_ORDERS_DOWNLOAD_POSES = 35424;
constexpr UINT ID_ORDERS_DOWNLOAD_REGISTRATIONS = 35457;

// The job's detail fields (the Details mode's Edit menu).
constexpr UINT ID_EDIT_FIELDS = 32812;
// The Details mode's commands (handled by its panes).
constexpr UINT ID_DETAILS_DELETE = 32811;
constexpr UINT ID_DETAILS_RENAME = 32815;
constexpr UINT ID_DETAILS_SET_HOME_FOLDER = 34003;
constexpr UINT ID_DETAILS_SET_RESPONSIBLE = 34010;
constexpr UINT ID_DETAILS_NEW_FOLDER = 33501;
constexpr UINT ID_DETAILS_NEW_FAMILY = 33504;
constexpr UINT ID_DETAILS_NEW_FAMILY_SET = 33507;
constexpr UINT ID_DETAILS_NEW_ROOT_FOLDER = 34921;
constexpr UINT ID_DETAILS_COPY_KEY = 34922;
constexpr UINT ID_DETAILS_UNIQUE_KEYS = 35402;
constexpr UINT ID_DETAILS_RETOUCHING = 35249;
constexpr UINT ID_DETAILS_COLUMNS = 32818;
constexpr UINT ID_DETAILS_DOUBLE_ENTRY = 35286;
constexpr UINT ID_DETAILS_REMOVE_ORDER = 34006;
constexpr UINT ID_DETAILS_DELETE_WITH_IMAGES = 34007;
constexpr UINT ID_DETAILS_DUPLICATE = 34008;
constexpr UINT ID_DETAILS_DUPLICATE_WITH_IMAGES = 34009;
constexpr UINT ID_DETAILS_ASSUME_PAID = 34402;
constexpr UINT ID_DETAILS_ASSUME_UNPAID = 34403;
constexpr UINT ID_DETAILS_MARK_PAID = 34404;
constexpr UINT ID_DETAILS_MARK_UNPAID = 34405;
constexpr UINT ID_DETAILS_ENTER_COMMENT = 34406;
constexpr UINT ID_DETAILS_NEW_CUSTOMER = 35434;
constexpr UINT ID_DETAILS_EDIT_CUSTOMER = 35435;
constexpr UINT ID_DETAILS_CLEAR_CUSTOMER = 35436;
constexpr UINT ID_DETAILS_CUSTOMER_WINDOW = 35437;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_SELECT_ALL = 57642;

// Set-up commands.
constexpr UINT ID_OPTIONS = 32824;
constexpr UINT ID_COLOR_MANAGEMENT = 32826;
constexpr UINT ID_WORKSPACES = 35255;
constexpr UINT ID_ASPECT_RATIOS = 32808;
constexpr UINT ID_PACKAGES = 34401;
constexpr UINT ID_PACK_SETS = 32809;
constexpr UINT ID_QUEUES = 32810;

// The template designer's layout list dialogs.
constexpr UINT ID_DESIGN_COMPOUND_LAYOUTS = 33150;
constexpr UINT ID_DESIGN_LAYOUT_COMBOS = 33151;
constexpr UINT ID_DESIGN_MULTI_LAYOUTS = 33152;

// Help menu.
constexpr UINT ID_HELP_QUICK_START = 34702;
constexpr UINT ID_HELP_MANUAL = 34703;
constexpr UINT ID_TEMPLATE_REPORT = 35422;

// Menu resources.
constexpr UINT IDR_MODE_MENU = 501;
constexpr UINT IDR_HELP_MENU = 502;
constexpr UINT IDR_CHROMA_KEY_MENU = 776;
