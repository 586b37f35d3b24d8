// The arrangement engine of a composite page: one common cell size for every blocks area, the
// grid of each area kept clear of obstacles and of the name board, the share of subjects each area
// (and each group) takes, and the cells in placing order. The search runs on a worker thread; a
// finished arrangement is kept in a store under a key of all its inputs.
#pragma once

#include "core/zorframe.h"
#include "output/composites/blocksareas.h"

#include <QString>
#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class CompositeArrangement {
public:
    // Where finished arrangements are kept: text by key. Used on the calling thread only.
    class CACHE {
    public:
        virtual ~CACHE() = default;
        virtual QString Get(const QString& key) = 0;
        virtual void Put(const QString& key, const QString& text) = 0;
    };

    struct PART_SPEC {
        zorImage::TZorFrame frame;
        std::int32_t align = 0;  // 0 centre, 1 left, 2 right
        std::int32_t valign = 0; // 0 centre, 1 bottom, 2 top
        std::int32_t place = 0;  // order of cells within a run, 0 to 4
        std::int32_t bottomUp = 0;
        std::int32_t fill = 0;
        std::vector<zorImage::TZorFrame> obstacles;
        std::int32_t boardPlace = 0; // 0 none; 1 to 5 the board's row
        bool grouped = false;
        CompositeLabelSet groupingNames;
        std::int32_t firstRowCount = 0;
        std::int32_t lastRowCount = 0;
    };

    struct GroupRequirement {
        std::int32_t a = 0;
        std::int32_t count = 0;
        std::set<std::int32_t> parts;
    };

    struct INPUT {
        std::vector<PART_SPEC> parts;
        std::map<std::int32_t, CompositeLabelSet> nameSets;
        std::map<CompositeLabelSet, GroupRequirement, CompositeLabelSetLess> groupRequirements;
        std::map<std::int32_t, std::int32_t> keyPairs;
        std::map<std::array<char, 4>, std::int32_t> keyValues;
        double scaleX = 1.0;
        double scaleY = 1.0;
        double offsetX = 0.0;
        double offsetY = 0.0;
    };

    struct PART_RESULT {
        zorImage::TZorFrameSize cellSize{zorImage::Parent, 1.0, 1.0, 0.0};
        std::vector<zorImage::TZorFrame> cells; // in placing order
        std::vector<std::int32_t> order;        // per cell in geometric order, its position in cells
        bool hasBoard = false;
        // Stored with every result: units that the stored form accepts even without a board.
        zorImage::TZorFrame boardFrame{zorImage::Parent, 0, 0, 0, 0, 0};
    };

    // Flags: bits 0-3 the row shape; 0x10 overlaps apply; 0x100 and 0x200 where surplus cells go.
    enum : int {
        ShapePlain = 0,
        ShapeNoEvenTrim = 1,
        ShapeWholeBlock = 2,
        ShapeStaggered = 3,
        ShapeSingleRow = 4,
        ShapeStepped = 5,
        FlagOverlap = 0x10,
        FlagFromLast = 0x100,
        FlagFromFirst = 0x200,
    };

    class GRID {
    public:
        struct Run {
            double centre = 0; // in columns: first column + length / 2
            int count = 0;
            int length = 0;
            int tally = 0;
        };
        struct Row {
            std::vector<Run> runs;
            bool gap = false;
            int Cells() const;
        };
        GRID(int columns, int rows, const std::vector<std::vector<bool>>& mask);
        void RemoveRow(int row);
        double GetLeftMargin(int row) const;
        double GetRightMargin(int row) const;
        int columns = 0;
        int rows = 0;
        int total = 0;
        std::vector<Row> rowList;
        bool dirty = false;
    };

    class PART {
    public:
        PART(const PART_SPEC& partArea, const zorImage::TZorFrameSize& boardSize, double overlapX, double overlapY,
             bool singleRow, const zorImage::TZorFrameSize& block);
        int SetCellSize(const zorImage::TZorFrameSize& cell);
        void Rescale();
        void Shrink(int flags);
        void Layout();
        bool CanPlace(int count) const;
        double Fit(int share, int flags, bool grouped);
        struct Placement {
            std::vector<zorImage::TZorFrame> cells;                  // geometric order
            std::vector<std::vector<std::pair<int, int>>> segments; // per row: (first cell, count)
            std::vector<std::vector<int>> order;                    // per row: cell indices in placing order
        };
        Placement Place(double spread, int flags) const;
        void Empty();

        const PART_SPEC* partArea;
        zorImage::TZorFrame frame;
        zorImage::TZorFrameSize boardSize;
        double overlapX = 0;
        double overlapY = 0;
        bool singleRow = false;
        double blockWidth = 1;
        double blockHeight = 1;
        int columns = 0;
        int rows = 0;
        std::vector<std::vector<bool>> mask;
        int capacity = 0;
        zorImage::TZorFrame used;
        zorImage::TZorFrameSize cellSize;
        zorImage::TZorFrame boardFrame;
        std::shared_ptr<GRID> grid;

    private:
        void SetUsedFrame();
        std::vector<zorImage::TZorFrame> ObstacleBoxes() const;
    };

    explicit CompositeArrangement(CACHE* cache = nullptr);
    ~CompositeArrangement();
    CompositeArrangement(const CompositeArrangement&) = delete;
    CompositeArrangement& operator=(const CompositeArrangement&) = delete;

    void Start(const INPUT& input, const zorImage::TZorFrameSize& block, int count, int flags, double overlapX,
               double overlapY, const zorImage::TZorFrameSize& boardSize);
    void Start(const INPUT& input, const zorImage::TZorFrameSize& block, int count, int flags, double overlapX,
               double overlapY, const CompositeLabelSet& ownGroup, const zorImage::TZorFrameSize& boardSize);
    void Cancel();
    void Wait();
    bool IsReady();
    bool Succeeded() const { return m_success; }
    QString GetMessage() const { return m_message; }
    const std::vector<PART_RESULT>& GetResults() const { return m_results; }
    QString GetKey() const { return m_key; }
    // Whether the last Start computed (false: refused, or answered by the store).
    bool Computed() const { return m_computed; }
    int GetCount() const { return m_count; }
    // True from a Cancel (or the destructor) until the next Start.
    bool IsCancelling() const { return m_cancel; }
    // Called by the worker as each lead part of the search begins; lets a caller hold the search
    // at a known point (a test's cancel that must meet a running search). Set it only while idle.
    void SetSearchGate(std::function<void()> gate) { m_searchGate = std::move(gate); }

    zorImage::TZorFrame MapFrame(const zorImage::TZorFrame& frame) const;
    static int FitCount(double length, double cell, double overlap);
    static QString ComputeKey(const INPUT& input, const zorImage::TZorFrameSize& block, int count, int flags,
                              double overlapX, double overlapY, const CompositeLabelSet& ownGroup,
                              const zorImage::TZorFrameSize& boardSize);
    static QString SerializeArrangement(const std::vector<PART_RESULT>& results);
    static std::vector<PART_RESULT> ParseArrangement(const QString& text);

private:
    void Compute();
    void StoreResult();
    void Join();

    CACHE* m_cache;
    bool m_stored = false;
    INPUT m_input;
    zorImage::TZorFrameSize m_block{zorImage::Parent, 1.0, 1.0, 0.0};
    int m_count = 0;
    int m_flags = 0;
    double m_overlapX = 0;
    double m_overlapY = 0;
    CompositeLabelSet m_ownGroup;
    zorImage::TZorFrameSize m_boardSize{zorImage::Parent, 1.0, 1.0, 0.0};
    QString m_key;
    std::vector<PART_RESULT> m_results;
    bool m_success = false;
    bool m_computed = false;
    QString m_message;

    std::atomic<bool> m_cancel{false};
    std::function<void()> m_searchGate;
    std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    bool m_done = true;
    std::thread m_worker;
};
