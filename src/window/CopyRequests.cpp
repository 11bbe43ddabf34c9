/*
 * Wires the service's signals straight to window methods; Qt drops each connection when either
 * object is destroyed.
 */
#include "window/CopyRequests.h"

#include "window/Main_CL.h"
#include "window/SingleInstance.h"

void ServeOtherCopies(SingleInstance& instance, TForm_CL& window) {
    QObject::connect(&instance, &SingleInstance::RaiseRequested, &window,
                     &TForm_CL::ShowFromAnotherCopy);
    // Before start-up is done, OpenGameFile only stores the name, a later request replacing an
    // earlier one.
    QObject::connect(&instance, &SingleInstance::OpenRequested, &window, &TForm_CL::OpenGameFile);
}
