// One commit into an undo history of many steps: the tree copies its group nodes
// and entry vectors before every change (documents are shared), so a commit costs
// in proportion to the history's length.

#include <benchmark/benchmark.h>

#include "document/DocumentData.h"
#include "workspace/UndoRedoTree.h"

using Ombri::Document::DocumentData;
using Ombri::Document::shared_ptr;
using Ombri::Document::snapshots_t;
using Ombri::Document::UndoRedo;
using Ombri::Document::UndoRedoTree;

namespace {

struct History {
    UndoRedoTree tree;
    shared_ptr<DocumentData> docs[2] = {shared_ptr<DocumentData>(new DocumentData()),
                                        shared_ptr<DocumentData>(new DocumentData())};
    int next = 0;

    explicit History(int steps)
    {
        snapshots_t list;
        list.entries.emplace_back(docs[1], QString());
        tree.Init(list);
        for (int i = 0; i < steps; ++i)
            commit(QStringLiteral("Step %1").arg(i), false);
    }
    void commit(const QString& name, bool merge)
    {
        UndoRedo::DataHolder step;
        step.document = tree.ActualDocument();
        step.name = name;
        tree.BeginTransaction(step, merge);
        tree.Commit(docs[next]);
        next ^= 1;
    }
};

// The history keeps its length: each commit merges into the last step.
void BM_CommitMerged(benchmark::State& state)
{
    History h(static_cast<int>(state.range(0)));
    const QString name = QStringLiteral("Blend Property");
    h.commit(name, false);
    for (auto _ : state)
        h.commit(name, true);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommitMerged)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Each commit adds a step to a history that starts at the given length.
void BM_CommitAppend(benchmark::State& state)
{
    History h(static_cast<int>(state.range(0)));
    const QString name = QStringLiteral("Step");
    for (auto _ : state)
        h.commit(name, false);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommitAppend)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
