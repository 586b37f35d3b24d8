// CLutCtl: the control that edits one LUT object: its properties, the binding to the object,
// ambient colours and fonts, persistence, activation, and (lutctlpanel.cpp) its panel.
#pragma once

#include "lutctl/interface/lutinterfaces.h"
#include "platform/com/connectionpoint.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QVector>
#include <QPoint>
#include <optional>

class CLutPanel;
class QPainter;
class QRect;

class CLutCtl final : public ComObject<ILutCtl, IPersistStreamInit, IPersistStream, IPersistStorage,
                                       IConnectionPointContainer, IPropertyNotifySink, IOleObject, IOleInPlaceObject, IViewObject,
                                       ISpecifyPropertyPages, IDataObject> {
public:
    // Stream forms of the control's properties.
    static constexpr LONG kForm = 2451360;
    static constexpr LONG kFormOld = 2451340;
    // Rows of the panel, in layout order.
    enum Row { RowBlack = 0, RowWhite = 1, RowGammaLo = 2, RowGamma = 3, RowGammaHi = 4, RowCount = 5 };

    CLutCtl();

    // IDispatch
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override;
    // ILutCtl
    HRESULT get_Valid(VARIANT_BOOL* valid) override;
    HRESULT get_Appearance(SHORT* appearance) override;
    HRESULT put_Appearance(SHORT appearance) override;
    HRESULT get_Window(LONG_PTR* window) override;
    HRESULT get_Enabled(VARIANT_BOOL* enabled) override;
    HRESULT put_Enabled(VARIANT_BOOL enabled) override;
    HRESULT get_ForeColor(OLE_COLOR* color) override;
    HRESULT put_ForeColor(OLE_COLOR color) override;
    HRESULT get_Font(IFont** font) override;
    HRESULT put_Font(IFont* font) override;
    HRESULT get_BorderStyle(LONG* style) override;
    HRESULT put_BorderStyle(LONG style) override;
    HRESULT get_BackColor(OLE_COLOR* color) override;
    HRESULT put_BackColor(OLE_COLOR color) override;
    HRESULT get_Value(ILut** lut) override;
    HRESULT put_Value(ILut* lut) override;
    HRESULT get_ToolbarStyle(TOOLBAR_STYLE* style) override;
    HRESULT put_ToolbarStyle(TOOLBAR_STYLE style) override;
    HRESULT get_Channel(LUT_CHANNEL* channel) override;
    HRESULT put_Channel(LUT_CHANNEL channel) override;
    // IPersistStreamInit (and IPersistStream)
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
    HRESULT InitNew() override;
    // IPersistStorage: the same stream, kept in the storage's stream "Contents".
    HRESULT InitNew(IStorage* storage) override;
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT SaveCompleted(IStorage* storage) override;
    HRESULT HandsOffStorage() override;
    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
    // IPropertyNotifySink: the bound LUT object's changes.
    HRESULT OnChanged(DISPID id) override;
    HRESULT OnRequestEdit(DISPID id) override;
    // IOleObject
    HRESULT SetClientSite(IUnknown* site) override;
    HRESULT GetClientSite(IUnknown** site) override;
    HRESULT SetExtent(SIZE size) override;
    HRESULT GetExtent(SIZE* size) override;
    HRESULT OnAmbientPropertyChange(DISPID id) override;
    // IOleInPlaceObject
    HRESULT InPlaceActivate(QWidget* parent, const RECT& rect) override;
    HRESULT InPlaceDeactivate() override;
    HRESULT SetObjectRects(const RECT& rect) override;
    HRESULT GetWindow(QWidget** window) override;
    // IViewObject
    HRESULT Draw(QPainter* painter, const RECT& bounds) override;

    // ISpecifyPropertyPages
    HRESULT GetPages(std::vector<CLSID>* pages) override;
    // IDataObject
    HRESULT DAdvise(IAdviseSink* sink, DWORD* connection) override;
    HRESULT DUnadvise(DWORD connection) override;

    // The property map: the persisted properties with their dispatch identifiers and the page
    // that edits them (none: the control's own page).
    struct MappedProperty {
        const char* name;
        DISPID id;
        const CLSID* page;
    };
    static const std::vector<MappedProperty>& PropertyMap();

    // The panel's operations (lutctlpanel.cpp).
    bool ApplyStyles();
    // The text and background colours of the labels and edit boxes.
    void ApplyColours();
    void LayoutControls();
    void RefreshValues();
    void ShowTypeMenu();
    void ReadLutFile();
    void OnLutChanged(DISPID id);
    void InvalidateCurve();
    void UpdateChannelButtons();
    void UpdateTypeButtonAndRows();
    void UpdateChannelMark();
    void UpdatePointRanges();
    // The user's input on the panel.
    void OnCommand(int command);
    void OnTypeMenuResult(int result);
    void OnPointSlider(Row row, int position);
    void OnGammaSlider(Row row, int position);
    void OnValueEdit(Row row);
    // Draws the curve into the graph's plot rectangle.
    void PaintCurve(QPainter& painter, const QRect& plot);

    // What the panel shows with.
    QColor TextColor() const { return m_textColor; }
    std::optional<QColor> Background() const { return m_background; }
    const QFont& PanelFont() const { return m_panelFont; }
    int CharWidth() const { return m_charWidth; }
    int CharHeight() const { return m_charHeight; }
    CLutPanel* Panel() const;
    bool Connected() const { return m_adviseCookie != 0; }
    // The system colour of an OLE colour, or nothing for one that does not translate.
    static std::optional<QColor> TranslateColor(OLE_COLOR color);
    // Writes a gamma with at most 7 significant digits, always with a digit after the point.
    static QString FormatGamma(float gamma);

protected:
    ~CLutCtl() override;
    HRESULT QueryOtherInterface(REFIID iid, void** object) override;

private:
    // The cached state of the bound LUT object.
    struct LutState {
        LONG deviceType = -1, channelSet = -1, bitDepth = -1, gammaStyle = -1, type = -1;
        // Points are kept whole: at bit depths from 16 on they no longer fit 16 bits.
        LONG dMax = -1, dMin = -1;
        float gamma = 0, gammaLo = 0, gammaHi = 0;
    };
    HRESULT BindLut(ILut* lut, bool atActivation);
    HRESULT ReadLutState(ILut* lut, LONG channel, LutState* state) const;
    HRESULT EnsureLut();
    void Disconnect();
    void PropertyChanged(DISPID id, bool persisted = true);
    void NotifySinks(DISPID id);
    void NotifyDataChange();
    void UpdateBackground();
    void UpdateTextColor();
    void BuildPanelFont();
    std::optional<VARIANT> Ambient(DISPID id) const;
    ComPtr<IFont> AmbientFont() const;
    bool WritesFont() const;
    HRESULT ReadValue(LONG channel, const char* name, VARIANT* value) const;
    HRESULT PutLutValue(const char* name, const VARIANT& value);
    void SetRowValue(Row row, double value);
    void RepaintPanel();

    SHORT m_appearance = 0;
    bool m_enabled = true;
    OLE_COLOR m_foreColor = 0xFF000000;
    OLE_COLOR m_backColor = 0xFF000000;
    LONG m_borderStyle = 1;
    ComPtr<IFont> m_font;
    TOOLBAR_STYLE m_toolbarStyle = tbsFlat;
    LONG m_channel = 0;
    ComPtr<ILut> m_lut;
    SIZE m_extent{7620, 8890};
    bool m_requiresSave = false;
    DWORD m_adviseCookie = 0;
    LutState m_state;
    bool m_locks[RowCount] = {};
    std::optional<QColor> m_background;
    QColor m_textColor;
    QFont m_panelFont;
    int m_charWidth = 0;
    int m_charHeight = 0;
    QVector<QPoint> m_curve;
    int m_curveCount = 0;
    int m_appliedStyles = -1;
    ComPtr<IUnknown> m_site;
    QPointer<CLutPanel> m_panel;
    ConnectionList m_sinks;
    ConnectionList m_dataSinks;
};
