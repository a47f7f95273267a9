import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ambrelix

// The look of the server-settings form: touch-sized fields bound both ways to the model.
ServerSettingCompVBase {
    id: form
    implicitHeight: column.implicitHeight

    // The field that has the keyboard focus, for the screen to keep in sight.
    readonly property Item statusArea: statusBlock
    readonly property Item focusedField: {
        for (const f of [hostInput, portInput, userName, pwd])
            if (f.activeFocus) return f
        return null
    }

    component FieldLabel: Label {
        color: Theme.textMuted
        font.pixelSize: Math.round(14 * Theme.textScale)
    }
    component Field: TextField {
        Layout.fillWidth: true
        Accessible.role: Accessible.EditableText
        Layout.preferredHeight: 52
        font.pixelSize: Math.round(18 * Theme.textScale)
        color: Theme.text
        placeholderTextColor: Theme.placeholder
        selectByMouse: true
        leftPadding: 12
        rightPadding: 12
        background: Rectangle {
            radius: 6
            color: Theme.field
            border.width: parent.activeFocus ? 2 : 1
            border.color: parent.activeFocus ? Theme.focus : Theme.border
        }
    }

    component FormButton: Button {
        id: control
        property bool primary: false
        Accessible.role: Accessible.Button
        Accessible.name: text
        // Space presses a focused button already; Enter does too.
        Keys.onReturnPressed: control.clicked()
        Keys.onEnterPressed: control.clicked()
        Layout.fillWidth: true
        // Equal shares of the row, whatever the captions.
        Layout.preferredWidth: 1
        Layout.preferredHeight: 56
        font.pixelSize: Math.round(18 * Theme.textScale)
        font.bold: primary
        contentItem: Text {
            text: control.text
            font: control.font
            color: control.primary ? Theme.primaryButtonText : Theme.text
            opacity: control.enabled ? 1 : 0.45
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 6
            color: control.primary ? (control.down ? Qt.darker(Theme.primaryButton, 1.25) : Theme.primaryButton)
                                   : (control.down ? Theme.pressed : "transparent")
            border.width: control.primary ? 0 : 1
            border.color: Theme.border
            opacity: control.enabled ? 1 : 0.45
            FocusRing { shown: control.visualFocus }
        }
    }

    component FormCheckBox: CheckBox {
        id: box
        font.pixelSize: Math.round(18 * Theme.textScale)
        palette.windowText: Theme.text
        palette.text: Theme.text
        palette.base: Theme.field
        palette.mid: Theme.text
        Accessible.role: Accessible.CheckBox
        Accessible.name: text
        // Space toggles it; Enter signs in, as from every field.
        signal submitted()
        Keys.onReturnPressed: box.submitted()
        Keys.onEnterPressed: box.submitted()
        background: Item {
            FocusRing { shown: box.visualFocus }
        }
    }

    // Once the stored settings are in, the keyboard starts in the first empty field.
    onReadyForInput: {
        switch (form.startField()) {
        case ServerSettingCompVBase.Host: hostInput.forceActiveFocus(); break
        case ServerSettingCompVBase.Port: portInput.forceActiveFocus(); break
        case ServerSettingCompVBase.UserName: userName.forceActiveFocus(); break
        case ServerSettingCompVBase.Password: pwd.forceActiveFocus(); break
        default: okBtn.forceActiveFocus(); break
        }
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8

        FieldLabel { id: hostLabel; text: qsTr("Server host") }
        Field {
            id: hostInput
            enabled: !form.busy
            objectName: "hostInput"
            // Enter submits from every field; the form ignores it while OK is disabled.
            onAccepted: form.ok()
            Accessible.name: hostLabel.text
            placeholderText: qsTr("analyzer.example.net or 10.0.0.5")
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText
            text: form.appModel.host
            onTextEdited: form.appModel.host = text
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                FieldLabel { id: portLabel; text: qsTr("Port") }
                Field {
                    id: portInput
                    enabled: !form.busy
                    objectName: "portInput"
                    onAccepted: form.ok()
                    Accessible.name: portLabel.text
                    Accessible.description: portHint.text
                    placeholderText: qsTr("8080")
                    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                    validator: PortValidator {}
                    text: form.appModel.port
                    onTextEdited: form.appModel.port = text
                }
            }
            FormCheckBox {
                id: httpsBox
                objectName: "httpsBox"
                Layout.alignment: Qt.AlignBottom
                Layout.preferredHeight: 52
                text: qsTr("HTTPS")
                enabled: !form.busy
                checked: form.appModel.isHttps
                onToggled: form.appModel.isHttps = checked
                onSubmitted: form.ok()
            }
        }
        Label {
            id: portHint
            objectName: "portHint"
            Layout.fillWidth: true
            Layout.topMargin: -4
            text: qsTr("Port: digits up to 65535, or empty.")
            color: Theme.textMuted
            font.pixelSize: Math.round(13 * Theme.textScale)
            wrapMode: Text.WordWrap
        }

        FieldLabel { id: userLabel; text: qsTr("User name") }
        Field {
            id: userName
            enabled: !form.busy
            objectName: "userName"
            onAccepted: form.ok()
            Accessible.name: userLabel.text
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            text: form.appModel.userName
            onTextEdited: form.appModel.userName = text
        }

        FieldLabel { id: pwdLabel; text: qsTr("Password") }
        Field {
            id: pwd
            enabled: !form.busy
            objectName: "pwd"
            onAccepted: form.ok()
            Accessible.name: pwdLabel.text
            // The name assistive technologies read (PasswordAccessible): Qt Quick withholds
            // Accessible.name from a password field once a screen reader is active.
            property string accessibleLabel: pwdLabel.text
            echoMode: TextInput.Password
            passwordCharacter: "\u2022"
            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            text: form.appModel.password
            onTextEdited: form.appModel.password = text
        }

        FormCheckBox {
            id: savePwd
            objectName: "savePwd"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            text: qsTr("Remember these settings on this device")
            font.pixelSize: Math.round(16 * Theme.textScale)
            enabled: !form.busy
            checked: form.savePwd
            onToggled: form.savePwd = checked
            onSubmitted: form.ok()
        }

        // Outside words (the keychain's, the server's, the certificate's, stored settings) are shown
        // as they are: never read as markup, so a tag neither vanishes nor loads anything.
        Label {
            objectName: "credentialNotice"
            Layout.fillWidth: true
            visible: text.length > 0
            textFormat: Text.PlainText
            text: form.appModel.credentialStoreNotice
            color: Theme.warningText
            wrapMode: Text.WordWrap
            font.pixelSize: Math.round(14 * Theme.textScale)
        }
        Label {
            objectName: "storedSettingsNotice"
            Layout.fillWidth: true
            visible: text.length > 0
            textFormat: Text.PlainText
            text: form.appModel.storedSettingsNotice
            color: Theme.warningText
            wrapMode: Text.WordWrap
            font.pixelSize: Math.round(14 * Theme.textScale)
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 12
            FormButton {
                id: cancelBtn
                objectName: "cancelBtn"
                text: qsTr("Cancel")
                onClicked: form.cancel()
            }
            FormButton {
                id: okBtn
                objectName: "okBtn"
                primary: true
                text: qsTr("OK")
                enabled: form.okBtnEnabled
                onClicked: form.ok()
            }
        }

        // The status and its cause, kept in sight by the screen whenever they change.
        ColumnLayout {
            id: statusBlock
            Layout.fillWidth: true
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Layout.minimumHeight: 40
                spacing: 10
                BusyIndicator {
                    objectName: "busyIndicator"
                    running: form.busy
                    visible: running
                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                }
                Label {
                    id: disp
                    objectName: "disp"
                    Layout.fillWidth: true
                    text: form.disp
                    textFormat: Text.PlainText
                    color: Theme.text
                    font.pixelSize: Math.round(16 * Theme.textScale)
                    wrapMode: Text.WordWrap
                    Accessible.role: Accessible.StatusBar
                    Accessible.name: text
                }
            }
            // The cause of the status above, in words.
            Label {
                id: causeLine
                objectName: "causeLine"
                Layout.fillWidth: true
                visible: text.length > 0
                // A fingerprint may break after any of its colons, never inside a byte.
                text: form.causeLine.replace(/:(?=[0-9A-F]{2})/g, ":\u200B")
                textFormat: Text.PlainText
                color: Theme.warningText
                font.pixelSize: Math.round(14 * Theme.textScale)
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.StaticText
                Accessible.name: form.causeLine
            }
        }
    }
}
