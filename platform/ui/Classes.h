#pragma once
// The component model of the screens: every component (control, menu item, data source,
// dialog component) answers the class library's questions about its class:
//   - its exact class name ("TSpeedButton"), which rules compare as text, so that a
//     descendant class does not match;
//   - whether it descends from a class ("TCustomEdit", "TDBGrid", "TCustomMemo");
//   - whether it is a windowed control (can take the focus, has children) or a graphic one.
//
// A component's class is a name kept on the QObject; the family tree of the names lives in one
// registry, pre-filled with the classes of the class library and its control packs. A new
// control class (a grid, an edit of the module's own) registers its name with its parent's
// name and sets the name on its instances (the control constructors take it as an argument).

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace quira::ui {

// Handlers get the component that fired the event (a control, a menu item, the form).
using TNotifyEvent = std::function<void(QObject* sender)>;

// Adds a class to the family tree. Registering a name again with the same parent is harmless;
// with another parent it throws quira::Exception (two classes cannot share a name).
void RegisterClass(const QString& className, const QString& parentClassName);
bool IsRegisteredClass(const QString& className);
// The parent class name, empty for "TObject" and for names nobody registered.
QString ParentClassName(const QString& className);
// Whether `className` is `ancestor` or descends from it.
bool ClassInheritsFrom(const QString& className, const QString& ancestor);

// The class of a QObject: the name set with SetClassName; objects of other libraries are
// answered from their Qt class (a data source is "TDataSource", a query "TQuery"); anything
// else is "TObject".
QString ClassName(const QObject* object);
void SetClassName(QObject* object, const QString& className);

// Whether the object's class is `ancestor` or descends from it (false for null).
bool InheritsFrom(const QObject* object, const QString& ancestor);
// Whether the object's class is exactly `className` (descendants do not match).
bool IsClass(const QObject* object, const QString& className);

// A windowed control (a TWinControl) can hold the focus and other controls; a graphic control
// (a TGraphicControl: label, speed button, bevel, image) paints on its parent and never
// takes the focus.
bool IsWindowed(const QObject* object);
bool IsGraphic(const QObject* object);
bool IsControl(const QObject* object);   // any TControl

} // namespace quira::ui
