// The job export's remembered options (one set per process, kept in the profile section "Export")
// and the parameters of one export run.
#pragma once

#include "document/documentptr.h"
#include "model/itemsset.h"
#include "platform/gdi/gditypes.h"

#include <QString>

// A school-field choice the wizard showed last: whether it was used and the row's text.
struct CSchoolFieldOption {
    bool On = false;
    QString Name;
};

class CExportOptions {
public:
    // A null section means "Export".
    static void Load(const QString& section = QString());
    static void Save(const QString& section = QString());
    // Every option back to its value at program start (tests start from there).
    static void Reset();

    static void SetGreyscale(bool on) { Greyscale = on; }
    static void SetLarger(bool on) { Larger = on; }
    static void SetDosFilenames(bool on) { DOSFilenames = on; }
    static void SetWhatImages(int what) { WhatImages = what; }
    static void SetTransparencyUse(bool on) { TransparencyUse = on; }
    static void SetTransparencyColor(COLORREF colour) { TransparencyColor = colour; }
    static void SetUseDrafts(bool on) { UseDrafts = on; }
    // Shared with the details export's setup.
    static void SetUtf8TextFiles(bool on);
    static bool Utf8TextFiles();
    static void SetType(int category, int index)
    {
        TypeCategory = category;
        TypeIndex = index;
    }
    static void SetPath(const QString& path) { Path = path; }
    // A null name keeps the remembered one.
    static void SetHomeRoomField(bool on, const QString* name) { SetSchool(HomeRoomField, on, name); }
    static void SetPeriodField(bool on, const QString* name) { SetSchool(PeriodField, on, name); }
    static void SetTeacherField(bool on, const QString* name) { SetSchool(TeacherField, on, name); }
    static void SetTrackField(bool on, const QString* name) { SetSchool(TrackField, on, name); }
    static void SetDepartmentField(bool on, const QString* name) { SetSchool(DepartmentField, on, name); }
    static void SetTitleField(bool on, const QString* name) { SetSchool(TitleField, on, name); }

    static QString Path;
    static int TypeCategory;
    static int TypeIndex;
    static bool Greyscale;
    static bool Larger;
    static bool DOSFilenames;
    static int WhatImages;
    static QString ImageView;
    static bool TransparencyUse;
    static COLORREF TransparencyColor;
    static bool UseDrafts;
    static QString LabName, LabLocation, LabContactName, LabContactEmail, LabContactPhone, LabComment;
    static CSchoolFieldOption HomeRoomField, PeriodField, TeacherField, TrackField, DepartmentField, TitleField;

private:
    static void SetSchool(CSchoolFieldOption& option, bool on, const QString* name)
    {
        option.On = on;
        if (name)
            option.Name = *name;
    }
};

// Where a school field's value comes from: Kind 0 none, 1 a field of the home folder ("{folder}"
// for its own name), 2 a field of the subject. An empty Field is not exported.
struct CExportSchoolField {
    int Kind = 0;
    QString Field;
};

class CExport {
public:
    explicit CExport(const DocumentPtr& document);
    virtual ~CExport();

    void SetImageViewId(const QString& id) { ImageViewId = id; }
    void SetNameFields(const QString& last, const QString& first);
    void SetWholeNameField(const QString& field);
    void SetIdField(const QString& field) { IdField = field; }
    void ClearIdField() { IdField.clear(); }
    void SetGroupByField(bool on) { GroupByField = on; }
    void SetGroupingField(const QString& field) { GroupingField = field; }
    void SetSchoolName(const QString& name) { SchoolName = name; }
    void SetHomeRoomField(int kind, const QString& field) { HomeRoom = {kind, field}; }
    void ClearHomeRoomField() { HomeRoom.Field.clear(); }
    void SetPeriodField(int kind, const QString& field) { Period = {kind, field}; }
    void ClearPeriodField() { Period.Field.clear(); }
    void SetTeacherField(int kind, const QString& field) { Teacher = {kind, field}; }
    void ClearTeacherField() { Teacher.Field.clear(); }
    void SetTrackField(int kind, const QString& field) { Track = {kind, field}; }
    void ClearTrackField() { Track.Field.clear(); }
    void SetDepartmentField(int kind, const QString& field) { Department = {kind, field}; }
    void ClearDepartmentField() { Department.Field.clear(); }
    void SetTitleField(int kind, const QString& field) { Title = {kind, field}; }
    void ClearTitleField() { Title.Field.clear(); }
    void SetItemsSet(const CItemsSet& set) { ItemsSet = set; }
    void SetFolderName(const QString& name) { FolderName = name; }

    DocumentPtr Document;
    QString ImageViewId;
    int NameMode = -1;
    QString LastNameField;
    QString FirstNameField;
    QString WholeNameField;
    QString IdField;
    bool GroupByField = false;
    QString GroupingField;
    QString SchoolName;
    CExportSchoolField HomeRoom, Period, Teacher, Track, Department, Title;
    CItemsSet ItemsSet;
    QString FolderName;
};
