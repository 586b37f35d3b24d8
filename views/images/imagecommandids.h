// The command ids of the images view, its tools and its frame, shared by the view and the menus.
#pragma once

#include "platform/com/types.h"

namespace ImagesCmd {
// Grid buttons of the view's own tool bar.
constexpr UINT ArrangeOff = 33012;
constexpr UINT ArrangeOn = 33013;
constexpr UINT CellSize = 33014;
constexpr UINT LockCellSize = 33015;

// Image commands.
constexpr UINT ActivateImageWindow = 32951;
constexpr UINT AddBlank = 33007;
constexpr UINT InsertBlanks = 33006;
constexpr UINT Remove = 33010;
constexpr UINT DeleteWithSubject = 33026;
constexpr UINT TurnOff = 33008;
constexpr UINT TurnOn = 33009;
constexpr UINT Tag = 33022;
constexpr UINT Untag = 33023;
constexpr UINT ShowFileNames = 33011;
constexpr UINT ShowTagged = 33024;
constexpr UINT MaskOn = 35313;
constexpr UINT MaskOff = 35314;
constexpr UINT MaskSet = 35315;
constexpr UINT MaskFromField = 35321;
// The mask dialogs over the current image: a mask bitmap prepared, or a colour of the picture.
constexpr UINT MaskEdit = 35470;
constexpr UINT MaskByColour = 35471;
// The image version panel shows the images in the version it names.
constexpr UINT ShowVersion = 35465;
constexpr UINT BackgroundOn = 35318;
constexpr UINT BackgroundOff = 35319;
constexpr UINT BackgroundSet = 35317;
constexpr UINT BackgroundFromField = 35320;
constexpr UINT Duplicate = 35310;
constexpr UINT EditImage = 33003;
constexpr UINT EditBoth = 33039;
constexpr UINT RotateLeft = 35252;
constexpr UINT RotateRight = 35253;
constexpr UINT Rotate180 = 35254;
constexpr UINT RotateSlightlyLeft = 35306;
constexpr UINT RotateSlightlyRight = 35305;
// Posted by the correction device's A key.
constexpr UINT ApplyCorrectionToRest = 35276;
constexpr UINT ApplyCropToRest = 35272;

// Edit commands.
constexpr UINT EditCopy = 57634;
constexpr UINT EditPaste = 57637;
constexpr UINT EditUndo = 57643;
constexpr UINT EditRedo = 57644;
constexpr UINT EditSelectAll = 57642;
constexpr UINT EditDelete = 32811;

// Image tools.
constexpr UINT ToolNone = 33004;
constexpr UINT ToolCrop = 33005;
constexpr UINT ToolClone = 33016;
constexpr UINT ToolChromaKey = 33025;
constexpr UINT ToolHeight = 33031;
constexpr UINT ToolFaces = 33035;
constexpr UINT ToolAlpha = 33038;

// Chroma-key view modes, operations, spill replacements, algorithms, sample modes, zoom and pan.
constexpr UINT ViewUnkeyed = 35322;
constexpr UINT ViewMatte = 35323;
constexpr UINT ViewKeyed = 35324;
constexpr UINT ViewOnBackground = 35325;
constexpr UINT OpAutoCompute = 35326;
constexpr UINT OpSelectBackground = 35327;
constexpr UINT OpCleanBackground = 35328;
constexpr UINT OpCleanForeground = 35329;
constexpr UINT OpSpillSponge = 35330;
constexpr UINT OpMatteSponge = 35331;
constexpr UINT OpSample7 = 35332;
constexpr UINT OpSample8 = 35333;
constexpr UINT OpFineTune = 35334;
constexpr UINT OpSpillMinus = 35337;
constexpr UINT OpSpillPlus = 35338;
constexpr UINT OpMatteMinus = 35339;
constexpr UINT OpMattePlus = 35340;
constexpr UINT OpDetailMinus = 35341;
constexpr UINT OpDetailPlus = 35342;
constexpr UINT OpPickSolidColor = 35351;
constexpr UINT OpOpaqueArea = 35336;
constexpr UINT OpGarbageArea = 35363;
constexpr UINT SpillSolidColor = 35350;
constexpr UINT SpillLastSolidColor = 35352;
constexpr UINT SpillComplement = 35353;
constexpr UINT SpillDefocus = 35354;
constexpr UINT AlgorithmPrimatte = 35343;
constexpr UINT AlgorithmRTPlus = 35344;
constexpr UINT Algorithm2 = 35345;
constexpr UINT SampleClick = 35346;
constexpr UINT SampleContinuous = 35347;
constexpr UINT SampleMarquee = 35348;
constexpr UINT ZoomIn = 35355;
constexpr UINT ZoomOut = 35356;
constexpr UINT ZoomReset = 35357;
constexpr UINT PanLeft = 35358;
constexpr UINT PanRight = 35359;
constexpr UINT PanUp = 35360;
constexpr UINT PanDown = 35361;

// Create for unmatched.
constexpr UINT CreateSubjects = 34015;
constexpr UINT CreateFamilies = 34016;
constexpr UINT CreateFolders = 34017;

// The frame's import commands.
constexpr UINT ImportFromDisk = 33001;
constexpr UINT ImportFromHot = 33020;
constexpr UINT ImportOptionsPanel = 33019;
constexpr UINT Export = 33002;

// Knockouts, default renditions and refresh.
constexpr UINT Knockout = 35462;
constexpr UINT KnockoutSetDefault = 35463;
constexpr UINT RetrievePendingKnockouts = 35464;
constexpr UINT SetAlphaDefault = 35466;
constexpr UINT SetOriginalDefault = 35467;
constexpr UINT RefreshImages = 35251;
constexpr UINT RenamedRefresh = 35425;

// Heights and registrations.
constexpr UINT DetectHeights = 35429;
constexpr UINT HeightSettings = 35430;
constexpr UINT MatchRegistrations = 33036;

// The faces panel: the face lines redrawn as FaceLinesOn says.
constexpr UINT FaceShowLines = 35417;
// Face detection: from the Images menu and from the faces panel's Detect; the panel's Detect && Crop
// and Compare (the face report of one image, the comparison of two).
constexpr UINT DetectFaces = 33032;
constexpr UINT DetectFacesFromPanel = 35415;
constexpr UINT DetectFacesAndCrop = 35416;
constexpr UINT FacesCompare = 35455;
// The Images menu's switch of the face lines (FaceLinesOn) and its throwing away of the stored
// faces of the selected images.
constexpr UINT ShowFaceLines = 33033;
constexpr UINT DiscardFaces = 33034;
// Identify the selected images by faces against the earlier jobs of the job's collection.
constexpr UINT IdentifyFromCollection = 33037;

// The faces tool's refill after a face was removed.
constexpr UINT RefillAfterFaces = 904;

// The chroma-key operation (1 to 18) a command or keyer panel button stands for; -1 for any other id.
int PrimatteOpOfCommand(UINT id);
} // namespace ImagesCmd
