/*
 * Tests a reference count that lives inside the counted object, and two pointers built on it: one
 * shares the object, the other clones it before a write while someone else holds it too. The test
 * objects report to a Tracker that is declared before them and so outlives them, which lets a test
 * count destructions after the object is gone. Count checks pin the number of holders after a
 * step, and pointer comparisons show whether a write stayed in place or moved to a clone. The
 * write tests run once for each way of getting mutable access.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "datastorage/core/RefCounted.h"
#include "datastorage/core/SharedPtr.h"
#include "datastorage/core/SmartPtr.h"

#include <atomic>
#include <thread>
#include <vector>

namespace SharedPointerTestFile {

using Ombri::CloneViaCopyConstructor;
using Ombri::MultiThreadedLocks;
using Ombri::RefCounted;
using Ombri::SharedPtr;
using Ombri::SingleThreadedLocks;
using Ombri::SmartPtr;

namespace {

// What happened to the objects of one test: copies made and objects destroyed.
struct Tracker {
    std::atomic<int> copies{0};
    std::atomic<int> destroyed{0};
};

// The tracker is held by raw pointer and written in the destructor, so it must outlive the object.
// Policy only selects the base class, which lets one test body run for both lock policies.
template <class Policy>
class TrackedT : public RefCounted<Policy> {
public:
    explicit TrackedT(Tracker* t, int v = 0) : tracker(t), payload(v) {}
    TrackedT(const TrackedT& o) : RefCounted<Policy>(o), tracker(o.tracker), payload(o.payload)
    {
        ++tracker->copies;
    }
    // Changes the payload but keeps the tracker, and does not count as a copy, so Tracker::copies
    // goes up only when a new object is copy-constructed.
    TrackedT& operator=(const TrackedT& o)
    {
        RefCounted<Policy>::operator=(o);
        payload = o.payload;
        return *this;
    }
    ~TrackedT() override { ++tracker->destroyed; }

    Tracker* tracker;
    int payload;
};

using Tracked = TrackedT<MultiThreadedLocks>;

// A node owning the only reference to another node through a member.
class Node : public RefCounted<MultiThreadedLocks> {
public:
    explicit Node(Tracker* t, int v) : tracker(t), value(v) {}
    ~Node() override { ++tracker->destroyed; }
    Tracker* tracker;
    int value;
    // Destroying a node also releases this reference, so the destruction of one node can run on
    // down a chain.
    SmartPtr<Node> child;
};

// A derived class destroyed through the base's virtual destructor.
class Derived : public Tracked {
public:
    // Two trackers tell the destructors apart: one counts the Tracked part, the other the Derived
    // part.
    Derived(Tracker* t, Tracker* own) : Tracked(t), ownTracker(own) {}
    ~Derived() override { ++ownTracker->destroyed; }
    Tracker* ownTracker;
};

} // namespace

// ---------------------------------------------------------------- RefCounted

template <class Policy>
class RefCountedPolicy : public ::testing::Test {};

using Policies = ::testing::Types<MultiThreadedLocks, SingleThreadedLocks>;
TYPED_TEST_SUITE(RefCountedPolicy, Policies);

TYPED_TEST(RefCountedPolicy, NewObjectStartsAtZero)
{
    Tracker t;
    TrackedT<TypeParam> stackObject(&t);
    EXPECT_EQ(stackObject.refCount(), 0);
}

TYPED_TEST(RefCountedPolicy, CopyStartsAtZeroWhateverSourceCount)
{
    Tracker t;
    auto* source = new TrackedT<TypeParam>(&t, 7);
    // Each pointer is built from the raw address, yet they agree on the count because it is stored
    // in the object.
    SmartPtr<TrackedT<TypeParam>> a(source), b(source), c(source);
    ASSERT_EQ(source->refCount(), 3);
    TrackedT<TypeParam> copy(*source);
    EXPECT_EQ(copy.refCount(), 0);
    EXPECT_EQ(copy.payload, 7);
    EXPECT_EQ(source->refCount(), 3);
}

TYPED_TEST(RefCountedPolicy, AssignmentKeepsTargetCount)
{
    Tracker t;
    SmartPtr<TrackedT<TypeParam>> target(new TrackedT<TypeParam>(&t, 1));
    SmartPtr<TrackedT<TypeParam>> target2(target);
    SmartPtr<TrackedT<TypeParam>> source(new TrackedT<TypeParam>(&t, 2));
    // Two holders against three: if assignment copied the count, the target would read 3 instead
    // of 2.
    SmartPtr<TrackedT<TypeParam>> source2(source), source3(source);
    *target = *source;
    EXPECT_EQ(target->payload, 2);
    EXPECT_EQ(target->refCount(), 2);
    EXPECT_EQ(source->refCount(), 3);

    TrackedT<TypeParam> unheld(&t, 3);
    unheld = *source;
    EXPECT_EQ(unheld.refCount(), 0);
}

TYPED_TEST(RefCountedPolicy, LastReleaseDestroysOnce)
{
    Tracker t;
    auto* obj = new TrackedT<TypeParam>(&t);
    obj->addRef();
    obj->addRef();
    EXPECT_EQ(obj->refCount(), 2);
    obj->release();
    EXPECT_EQ(t.destroyed.load(), 0);
    EXPECT_EQ(obj->refCount(), 1);
    // This release deletes obj, so from here on only the tracker may be read.
    obj->release();
    EXPECT_EQ(t.destroyed.load(), 1);
}

TEST(RefCounted, ReleaseDestroysThroughVirtualDestructor)
{
    Tracker base, derived;
    {
        // The pointer knows only the type Tracked, so the final delete goes through the base and
        // needs its virtual destructor to reach Derived.
        SmartPtr<Tracked> p(new Derived(&base, &derived));
        EXPECT_EQ(p->refCount(), 1);
    }
    EXPECT_EQ(base.destroyed.load(), 1);
    EXPECT_EQ(derived.destroyed.load(), 1);
}

// ---------------------------------------------------------------- SmartPtr

TEST(SmartPtr, ConstructionCopyAndDestructionCount)
{
    Tracker t;
    auto* obj = new Tracked(&t);
    {
        SmartPtr<Tracked> a(obj);
        EXPECT_EQ(obj->refCount(), 1);
        {
            SmartPtr<Tracked> b(a);
            EXPECT_EQ(obj->refCount(), 2);
            EXPECT_TRUE(a == b);
            EXPECT_EQ(a.get(), b.get());
            SmartPtr<Tracked> c(std::move(b));
            EXPECT_EQ(obj->refCount(), 2);
            EXPECT_TRUE(b.isNull());
            EXPECT_TRUE(c == obj);
        }
        EXPECT_EQ(obj->refCount(), 1);
        EXPECT_EQ(t.destroyed.load(), 0);
    }
    EXPECT_EQ(t.destroyed.load(), 1);
}

TEST(SmartPtr, NullIsAllowedEverywhere)
{
    SmartPtr<Tracked> a;
    SmartPtr<Tracked> b(nullptr);
    SmartPtr<Tracked> c(static_cast<Tracked*>(nullptr));
    EXPECT_TRUE(a.isNull());
    EXPECT_FALSE(static_cast<bool>(b));
    EXPECT_TRUE(a == b);
    a = b;
    a = c;
    a.reset();
    EXPECT_TRUE(a.isNull());
}

TEST(SmartPtr, AssignmentMovesReferences)
{
    Tracker t;
    auto* first = new Tracked(&t, 1);
    auto* second = new Tracked(&t, 2);
    SmartPtr<Tracked> keepSecond(second);
    SmartPtr<Tracked> p(first);
    p = keepSecond;
    EXPECT_EQ(t.destroyed.load(), 1);  // first lost its only reference
    EXPECT_EQ(second->refCount(), 2);
    p = nullptr;
    EXPECT_EQ(second->refCount(), 1);
    p = second;  // from a raw pointer
    EXPECT_EQ(second->refCount(), 2);
    p.reset();
    EXPECT_EQ(second->refCount(), 1);
    EXPECT_EQ(t.destroyed.load(), 1);
}

TEST(SmartPtr, SelfAssignmentKeepsCount)
{
    Tracker t;
    SmartPtr<Tracked> a(new Tracked(&t));
    SmartPtr<Tracked>& alias = a;
    // Both sides are the same SmartPtr with the only reference; releasing it before taking the new
    // one would destroy the object being assigned.
    a = alias;
    EXPECT_EQ(a->refCount(), 1);
    // Same object again, now as a raw pointer, so comparing the addresses of two SmartPtrs could
    // not detect the case.
    a = a.get();
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(t.destroyed.load(), 0);
}

TEST(SmartPtr, MoveSelfAssignmentKeepsObject)
{
    Tracker t;
    SmartPtr<Tracked> a(new Tracked(&t));
    SmartPtr<Tracked>& alias = a;
    // A move that took the pointer and then cleared its source would leave a null here and lose
    // the object.
    a = std::move(alias);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(t.destroyed.load(), 0);
}

// The new object gains its reference before the old one is released: assigning a
// child that only the old object's member holds must not destroy the child.
TEST(SmartPtr, AssignmentFromObjectOwnedByOldObject)
{
    Tracker t;
    {
        SmartPtr<Node> p(new Node(&t, 1));
        p->child = new Node(&t, 2);
        p->child->child = new Node(&t, 3);
        // The source is a member of node 1, which dies during this assignment. Node 2 goes from 1
        // to 2 holders, then back to 1 when node 1's member is destroyed.
        p = p->child;  // from the member SmartPtr
        EXPECT_EQ(t.destroyed.load(), 1);
        ASSERT_FALSE(p.isNull());
        EXPECT_EQ(p->value, 2);
        EXPECT_EQ(p->refCount(), 1);
        // get() adds no reference, so node 3 is held only by node 2 until p takes it.
        p = p->child.get();  // from the member's raw pointer
        EXPECT_EQ(t.destroyed.load(), 2);
        ASSERT_FALSE(p.isNull());
        EXPECT_EQ(p->value, 3);
        EXPECT_EQ(p->refCount(), 1);
    }
    EXPECT_EQ(t.destroyed.load(), 3);
}

TEST(SmartPtr, ConvertsFromDerived)
{
    Tracker base, derived;
    {
        SmartPtr<Derived> d(new Derived(&base, &derived));
        SmartPtr<Tracked> b(d);
        EXPECT_EQ(b.get(), d.get());
        EXPECT_EQ(d->refCount(), 2);
    }
    EXPECT_EQ(derived.destroyed.load(), 1);
}

TEST(SmartPtr, CopiesAndReleasesFromManyThreads)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 100000;
    Tracker t;
    SmartPtr<Tracked> root(new Tracked(&t));
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&root] {
            SmartPtr<Tracked> held;
            for (int r = 0; r < kRounds; ++r) {
                // Each round adds two references and drops both: reset gives up one, the end of
                // the round the other. Across 8 threads that is at least 1,600,000 increments and
                // as many decrements on one count, so an update lost between threads would leave
                // it off 1 or destroy the object early.
                SmartPtr<Tracked> copy(root);
                held = copy;
                held.reset();
            }
        });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(root->refCount(), 1);
    EXPECT_EQ(t.destroyed.load(), 0);
    root.reset();
    EXPECT_EQ(t.destroyed.load(), 1);
    EXPECT_EQ(t.copies.load(), 0);
}

// ---------------------------------------------------------------- SharedPtr

using Cow = SharedPtr<Tracked, CloneViaCopyConstructor>;

TEST(SharedPtr, ConstAccessNeverClones)
{
    Tracker t;
    Cow a(new Tracked(&t, 5));
    Cow b(a);
    // With two holders a non-const access would clone; going through const references picks the
    // read-only overloads.
    const Cow& ca = a;
    const Cow& cb = b;
    EXPECT_EQ(ca->payload, 5);
    EXPECT_EQ((*cb).payload, 5);
    EXPECT_EQ(ca.data(), cb.data());
    EXPECT_EQ(a.constData(), b.constData());
    EXPECT_EQ(t.copies.load(), 0);
    EXPECT_EQ(a.constData()->refCount(), 2);
}

namespace {

// One way to get mutable access. The write is a plain function pointer, so the lambdas stored in
// it cannot capture, and the name becomes part of the test's name, so it must be unique and made
// of letters, digits or underscores.
struct WriteAccess {
    const char* name;
    void (*write)(Cow&, int);
};

void PrintTo(const WriteAccess& c, std::ostream* os) { *os << c.name; }

class SharedPtrWrite : public ::testing::TestWithParam<WriteAccess> {};

} // namespace

TEST_P(SharedPtrWrite, SharedObjectClonesExactlyOnce)
{
    Tracker t;
    Cow a(new Tracked(&t, 5));
    Cow b(a);
    const Tracked* original = a.constData();
    ASSERT_EQ(original->refCount(), 2);

    GetParam().write(b, 9);
    EXPECT_EQ(t.copies.load(), 1);
    EXPECT_NE(a.constData(), b.constData());
    EXPECT_EQ(a.constData(), original);  // the holder that did not write keeps it
    EXPECT_EQ(a.constData()->refCount(), 1);
    EXPECT_EQ(b.constData()->refCount(), 1);
    EXPECT_EQ(a.constData()->payload, 5);
    EXPECT_EQ(b.constData()->payload, 9);

    // Both are now unshared: further writes change them in place.
    const Tracked* clone = b.constData();
    GetParam().write(b, 10);
    // a writes to the original in place: b left it with the first write, so its count is 1.
    GetParam().write(a, 6);
    EXPECT_EQ(t.copies.load(), 1);
    EXPECT_EQ(b.constData(), clone);
    EXPECT_EQ(a.constData(), original);
    EXPECT_EQ(a.constData()->payload, 6);
    EXPECT_EQ(b.constData()->payload, 10);
    EXPECT_EQ(t.destroyed.load(), 0);
}

TEST_P(SharedPtrWrite, UnsharedObjectChangesInPlace)
{
    Tracker t;
    Cow a(new Tracked(&t, 5));
    const Tracked* before = a.constData();
    GetParam().write(a, 8);
    EXPECT_EQ(a.constData(), before);
    EXPECT_EQ(a.constData()->payload, 8);
    EXPECT_EQ(t.copies.load(), 0);
}

TEST_P(SharedPtrWrite, ThirdHolderKeepsOriginal)
{
    Tracker t;
    Cow a(new Tracked(&t, 1));
    Cow b(a), c(a);
    const Tracked* original = a.constData();
    // Three holders become two: b leaves for its clone, and a and c still share the original.
    GetParam().write(b, 2);
    EXPECT_EQ(t.copies.load(), 1);
    EXPECT_EQ(original->refCount(), 2);
    EXPECT_EQ(a.constData(), original);
    EXPECT_EQ(c.constData(), original);
    EXPECT_EQ(b.constData()->refCount(), 1);
    EXPECT_EQ(original->payload, 1);
}

INSTANTIATE_TEST_SUITE_P(
    SharedPtrAccess, SharedPtrWrite,
    ::testing::Values(WriteAccess{"Arrow", [](Cow& p, int v) { p->payload = v; }},
                      WriteAccess{"Dereference", [](Cow& p, int v) { (*p).payload = v; }},
                      WriteAccess{"Data", [](Cow& p, int v) { p.data()->payload = v; }}),
    [](const ::testing::TestParamInfo<WriteAccess>& i) { return std::string(i.param.name); });

TEST(SharedPtr, ObjectAlsoHeldBySmartPtrIsCloned)
{
    Tracker t;
    auto* obj = new Tracked(&t, 1);
    SmartPtr<Tracked> other(obj);
    // The SmartPtr counts as a holder too, so the object has 2 references and the write below
    // clones it although cow is the only SharedPtr.
    Cow cow(obj);
    cow->payload = 2;
    EXPECT_EQ(t.copies.load(), 1);
    EXPECT_NE(cow.constData(), obj);
    EXPECT_EQ(obj->payload, 1);
    EXPECT_EQ(obj->refCount(), 1);
}

TEST(SharedPtr, NullWriteAccessIsHarmless)
{
    Cow a;
    EXPECT_EQ(a.data(), nullptr);
    a.detach();
    EXPECT_TRUE(a.isNull());
}

TEST(SharedPtr, DestructionAndAssignmentRelease)
{
    Tracker t;
    {
        Cow a(new Tracked(&t, 1));
        Cow b(a);
        b = new Tracked(&t, 2);
        EXPECT_EQ(a.constData()->refCount(), 1);
        // The first object loses its last holder here, and both pointers now share the second.
        a = b;
        EXPECT_EQ(t.destroyed.load(), 1);
        EXPECT_EQ(b.constData()->refCount(), 2);
        Cow c(std::move(a));
        EXPECT_TRUE(a.isNull());
        EXPECT_EQ(c.constData()->refCount(), 2);
        c.reset();
        EXPECT_EQ(b.constData()->refCount(), 1);
    }
    EXPECT_EQ(t.destroyed.load(), 2);
    EXPECT_EQ(t.copies.load(), 0);
}

} // namespace SharedPointerTestFile
