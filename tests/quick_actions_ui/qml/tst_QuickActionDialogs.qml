import QtQuick
import QtTest
import Tallyvane

// The step dialogs of a quick action as the screen drives them: the owner closes a dialog on `dismiss`, and
// each dialog keeps or resets its own input as its opening says.
Item {
    id: window

    property var calls: []

    width: 900
    height: 700

    CustomerInfoAlert {
        id: customer

        onDismiss: {
            window.calls.push("dismiss");
            show = false;
        }
        onSubmit: info => window.calls.push("submit:" + info.name + "/" + info.count + "/" + info.requestType)
        onSelectExistingCustomer: window.calls.push("existing")
    }

    RouteExtrasAlert {
        id: routeExtras

        onDismiss: {
            window.calls.push("dismiss");
            show = false;
        }
        onSubmit: extras => window.calls.push("submit:" + extras.type + "/" + extras.repeatTimes)
    }

    StandbyTimeAlert {
        id: standby

        onDismiss: {
            window.calls.push("dismiss");
            show = false;
        }
        onNext: timeToWait => window.calls.push("next:" + timeToWait)
    }

    SelectRouteAlert {
        id: routes

        routes: [{"routeName": "Loop", "pointList": [], "backupPointList": []},
                 {"routeName": "Loop", "pointList": [[1, 2]], "backupPointList": []}]
        onDismiss: {
            window.calls.push("dismiss");
            show = false;
        }
        onRouteSelected: route => window.calls.push("route:" + route.routeName + "/" + route.pointList.length)
    }

    TestCase {
        name: "QuickActionDialogs"
        when: windowShown

        function init() {
            window.calls = [];
        }

        function inDialog(dialog, name) {
            return findChild(dialog.contentItem, name);
        }

        function type(field, text) {
            field.forceActiveFocus();
            field.selectAll();
            keyClick(Qt.Key_Backspace);
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i]);
        }

        function test_customerNextDismissesThenSubmitsTheTrimmedNameAndEmpties() {
            customer.show = true;
            tryVerify(() => inDialog(customer, "nameField").activeFocus, 5000);
            const confirm = inDialog(customer, "confirmButton");
            verify(!confirm.enabled);
            type(inDialog(customer, "nameField"), " Ana ");
            verify(!confirm.enabled, "a name with the count 0");
            type(inDialog(customer, "countField"), "2");
            verify(confirm.enabled);
            mouseClick(confirm);
            compare(window.calls, ["dismiss", "submit:Ana/2/DineIn"]);
            customer.show = true;
            compare(inDialog(customer, "nameField").text, "");
            compare(inDialog(customer, "countField").text, "");
            customer.show = false;
        }

        function test_customerInputIsKeptAfterCancelAndBlocksTheDismissRequest() {
            customer.show = true;
            tryVerify(() => inDialog(customer, "nameField").activeFocus, 5000);
            type(inDialog(customer, "nameField"), "Bo");
            customer.dismissRequested();
            verify(customer.show, "a typed name keeps the dialog open");
            compare(window.calls, []);
            mouseClick(inDialog(customer, "dismissButton"));
            compare(window.calls, ["dismiss"]);
            customer.show = true;
            compare(inDialog(customer, "nameField").text, "Bo");
            type(inDialog(customer, "nameField"), "");
            customer.dismissRequested();
            compare(window.calls, ["dismiss", "dismiss"]);
        }

        function test_customerCountFieldShowsTheClampedCount() {
            customer.show = true;
            tryVerify(() => inDialog(customer, "nameField").activeFocus, 5000, "a blank name takes the focus on opening");
            const count = inDialog(customer, "countField");
            type(count, "150");
            compare(count.text, "100");
            type(count, "0");
            compare(count.text, "");
            customer.show = false;
        }

        function test_customerPrefillComesBeforeTheFocus() {
            customer.initialCustomerInfo = {"requestType": "DineIn", "name": "Cy", "count": 4};
            customer.show = true;
            wait(0);
            compare(inDialog(customer, "nameField").text, "Cy");
            compare(inDialog(customer, "countField").text, "4");
            verify(!customer.form.focusName, "a prefilled name takes no automatic focus");
            customer.show = false;
            customer.initialCustomerInfo = null;
            type(inDialog(customer, "nameField"), "");
            type(inDialog(customer, "countField"), "");
        }

        function test_routeExtrasOpenOnNoneEveryTime() {
            routeExtras.show = true;
            waitForRendering(routeExtras.contentItem);
            routeExtras.form.select(1);
            type(inDialog(routeExtras, "repeatCountField"), "5");
            compare(routeExtras.form.countText, "5");
            mouseClick(inDialog(routeExtras, "dismissButton"));
            routeExtras.show = true;
            compare(routeExtras.form.type, "None");
            verify(!inDialog(routeExtras, "repeatCountField").visible);
            routeExtras.show = false;
        }

        function test_routeExtrasRepeatFiveThenInfiniteSubmitsZero() {
            routeExtras.show = true;
            routeExtras.form.select(1);
            const confirm = inDialog(routeExtras, "confirmButton");
            verify(!confirm.enabled, "Repeat needs a count");
            type(inDialog(routeExtras, "repeatCountField"), "5");
            verify(confirm.enabled);
            routeExtras.form.select(2);
            mouseClick(confirm);
            compare(window.calls, ["dismiss", "submit:Infinite/0"]);
        }

        function test_standbyGoesBackToFiveMinutesOnReopening() {
            standby.show = true;
            compare(standby.form.selection, "FiveMin");
            standby.form.select("OneHour");
            mouseClick(inDialog(standby, "confirmButton"));
            compare(window.calls, ["dismiss", "next:OneHour"]);
            standby.show = true;
            compare(standby.form.selection, "FiveMin");
            compare(standby.form.options.length, 19);
            mouseClick(inDialog(standby, "confirmButton"));
            compare(window.calls, ["dismiss", "next:OneHour", "dismiss", "next:FiveMin"]);
        }

        function test_aRouteTapDismissesThenHandsOnThatRoute() {
            routes.show = true;
            waitForRendering(routes.contentItem);
            const grid = inDialog(routes, "routeGrid");
            compare(grid.columns, 3, "a window 900 wide");
            const second = grid.children[1];
            mouseClick(second);
            compare(window.calls, ["dismiss", "route:Loop/1"]);
        }

        function test_theRoutesReopenFromTheTop() {
            const two = routes.routes;
            const many = [];
            for (let i = 0; i < 40; ++i)
                many.push({"routeName": "Route " + i, "pointList": [], "backupPointList": []});
            routes.routes = many;
            routes.show = true;
            waitForRendering(routes.contentItem);
            const scroller = inDialog(routes, "routeScroller");
            verify(scroller.contentHeight > scroller.height, "the routes do not fit");
            // A flick, and Cancel while the list still glides.
            const from = scroller.mapToItem(window, scroller.width / 2, scroller.height - 20);
            mousePress(window, from.x, from.y);
            for (let i = 1; i <= 10; ++i)
                mouseMove(window, from.x, from.y - 40 * i, 5);
            mouseRelease(window, from.x, from.y - 400, Qt.LeftButton, Qt.NoModifier, 5);
            verify(scroller.contentY > 0, "scrolled down");
            mouseClick(inDialog(routes, "confirmButton"));
            compare(window.calls, ["dismiss"]);
            routes.show = true;
            waitForRendering(routes.contentItem);
            compare(scroller.contentY, scroller.originY, "the list starts at the top");
            routes.show = false;
            routes.routes = two;
        }
    }
}
