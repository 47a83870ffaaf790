/*
 * Connects a filter to the image window and the workspace through a proxy object. Window and
 * navigator events arrive at the proxy, which forwards them to the filter's virtual methods as
 * long as it has an owner. In the other direction, the filter's accessors ask the proxy for the
 * bound workspace, window and viewports, so the filter keeps no copy of them. Names and icons are
 * read from the class information of the filter's actual class.
 */
#include "workspace/view/WorkSpaceFilter.h"

#include <QCoreApplication>
#include <QMetaClassInfo>

#include "workspace/UndoRedo.h"
#include "workspace/WorkSpace.h"

namespace Ombri {
namespace Document {

namespace Detail {

void ProxyWorkSpaceFilter::OnConnectImageWindow(DataView::ImageWindow* window)
{
    AbstractFilter::OnConnectImageWindow(window);
    if (m_owner)
        m_owner->OnConnectImageWindow();
}

void ProxyWorkSpaceFilter::OnDisconnectImageWindow()
{
    // The owner may still need the window while it cleans up: ThreadFilterUI, for one, takes its
    // progress widget off the window here.
    if (m_owner)
        m_owner->OnDisconnectImageWindow();
    AbstractFilter::OnDisconnectImageWindow();
}

void ProxyWorkSpaceFilter::OnConnectNavigator(DataView::Navigator* navigator)
{
    AbstractFilter::OnConnectNavigator(navigator);
    if (m_owner)
        m_owner->OnConnectNavigator();
}

void ProxyWorkSpaceFilter::OnDisconnectNavigator()
{
    if (m_owner)
        m_owner->OnDisconnectNavigator();
    AbstractFilter::OnDisconnectNavigator();
}

void ProxyWorkSpaceFilter::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    if (m_owner)
        m_owner->UpdateCursor(mode);
}

void ProxyWorkSpaceFilter::OnSplitModeChanged(DataView::eSplitMode mode)
{
    if (m_owner)
        m_owner->OnSplitModeChanged(mode);
}

void ProxyWorkSpaceFilter::OnSplitTabbedIndexChanged(DataView::eSplitIndex index)
{
    if (m_owner)
        m_owner->OnSplitTabbedIndexChanged(index);
}

void ProxyWorkSpaceFilter::OnViewportDefferedUpdate()
{
    if (m_owner)
        m_owner->OnViewportDefferedUpdate();
}

void ProxyWorkSpaceFilter::OnImageZoom(double zoom)
{
    if (m_owner)
        m_owner->OnImageZoom(zoom);
}

void ProxyWorkSpaceFilter::OnViewportMove(const DataView::DPoint& pivot)
{
    if (m_owner)
        m_owner->OnViewportMove(pivot);
}

void ProxyWorkSpaceFilter::OnViewportSize(const DataView::ISize& size)
{
    if (m_owner)
        m_owner->OnViewportSize(size);
}

void ProxyWorkSpaceFilter::OnNavigatorSize(const DataView::ISize& size)
{
    if (m_owner)
        m_owner->OnNavigatorSize(size);
}

void ProxyWorkSpaceFilter::OnKeyPress(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat,
                                      bool& handled, unsigned long time)
{
    // The owner's answer goes back to the caller through the handled reference; without an owner
    // it keeps the value it came with.
    if (m_owner)
        m_owner->OnKeyPress(key, modifiers, autoRepeat, handled, time);
}

void ProxyWorkSpaceFilter::OnKeyRelease(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat,
                                        bool& handled, unsigned long time)
{
    if (m_owner)
        m_owner->OnKeyRelease(key, modifiers, autoRepeat, handled, time);
}

} // namespace Detail

WorkSpaceFilter::WorkSpaceFilter() : m_proxy(std::make_unique<Detail::ProxyWorkSpaceFilter>(this)) {}

WorkSpaceFilter::~WorkSpaceFilter()
{
    // The derived parts are already destroyed here, so a forwarded call could no longer reach
    // their overrides. Dropping the owner ends the forwarding before the proxy itself is
    // destroyed.
    m_proxy->ForgetOwner();
}

QString WorkSpaceFilter::ClassName() const
{
    return QString::fromLatin1(metaObject()->className());
}

QString WorkSpaceFilter::FilterName() const
{
    // Cuts the namespaces off: "Ombri::Document::Filters::ThreadFilterUI" gives "ThreadFilterUI".
    // A name without a colon stays whole, as lastIndexOf then returns -1 and the cut starts at 0.
    const QString name = ClassName();
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

QString WorkSpaceFilter::IncompatibilityText(const Document::WorkSpace* workspace) const
{
    // Null is ruled out before the workspace is asked about its transaction. Overrides that extend
    // this check, as ThreadFilterUI does, can rely on a non-null workspace once the text is empty.
    if (!workspace)
        return QCoreApplication::translate("DocumentFilters", "Work Space not defined");
    if (workspace->InTransaction())
        return QCoreApplication::translate("DocumentFilters", "Work Space in transaction");
    return QString();
}

void WorkSpaceFilter::SaveParameters(ISettings&, bool) const {}

void WorkSpaceFilter::RestoreParameters(ISettings&, bool) {}

const std::vector<QWidget*>& WorkSpaceFilter::AddonWidgets() const
{
    // Static, so that the returned reference stays valid after the call.
    static const std::vector<QWidget*> none;
    return none;
}

namespace {

QString classInfo(const QMetaObject* meta, const char* name)
{
    // The lookup includes base classes, so a filter without an entry of its own inherits the
    // nearest one above it. A missing entry gives a null string.
    const int index = meta->indexOfClassInfo(name);
    return index < 0 ? QString() : QString::fromUtf8(meta->classInfo(index).value());
}

} // namespace

QString WorkSpaceFilter::Name() const
{
    // The plug-in filter kind that names itself through a property does not
    // exist in this program: every name is a marked translatable text.
    const QString marked = classInfo(metaObject(), "FilterName");
    QString context;
    QString source;
    // Splits the marked text into its translation context and source text. Translating on every
    // call rather than storing the result makes the name follow a language change.
    UndoRedo::ParseTranslate(marked, context, source, 0);
    return QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData());
}

QString WorkSpaceFilter::IconName() const
{
    return classInfo(metaObject(), "FilterIcon");
}

const Document::WorkSpace* WorkSpaceFilter::WorkSpace() const
{
    return m_proxy->BoundWorkSpace();
}

Document::WorkSpace* WorkSpaceFilter::rwWorkSpace()
{
    // The same pointer as WorkSpace() gives, but open to changes and therefore offered only on a
    // non-const filter. Both are null until a workspace has been set on the proxy.
    return m_proxy->BoundWorkSpace();
}

DataView::ImageWindow* WorkSpaceFilter::ImageWindow() const
{
    return m_proxy->Window();
}

GPU::FastViewport* WorkSpaceFilter::ImageWindowViewport() const
{
    return m_proxy->ImageWindowViewport();
}

GPU::FastViewport* WorkSpaceFilter::NavigatorViewport() const
{
    return m_proxy->NavigatorViewport();
}

} // namespace Document
} // namespace Ombri
