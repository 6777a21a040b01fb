#pragma once

// A scene object that shows a label floating over the 3D view (the name boards and hints of
// highlighted objects). The menu controller hides every such label under the running level while
// a popup is open, inactive ones included.
class IFloatingLabel {
public:
    virtual ~IFloatingLabel() = default;
    // Switches the label object off, or on again together with its text widget.
    virtual void SetFloatingLabelVisible(bool visible) = 0;
};
