export default {
  is: {},
}
